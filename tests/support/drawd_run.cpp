/*
 * Runs k3drawd to its end with the given arguments and returns its exit status, with stdout and
 * stderr joined, stdout first.
 */
#include "tests/support/drawd_run.h"

#include "tests/support/child_process.h"

namespace k3::test {

ProcessEnd runDrawd(const std::vector<std::string>& arguments) {
    const ProgramRun run = runProgram(K3_DRAWD_PATH, arguments);
    return {run.exitStatus, run.output + run.errors};
}

}  // namespace k3::test
