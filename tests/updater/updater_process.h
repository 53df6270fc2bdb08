// The self-update tests' programs as processes: the starter the update check is given, which
// keeps what it started (and, as root, can start it as the unprivileged user so that folder
// permissions hold), and waits for texts they write.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "updater/process_starter.h"

namespace k3::test {

// A process starter whose processes the test owns: it notes the bytes of each program it
// starts (the file may be gone by the time the test looks), captures each one's output and ends
// them when it goes.
class ChildProcessStarter final : public ProcessStarter {
public:
    explicit ChildProcessStarter(bool unprivileged);
    std::optional<int> startDetached(const std::string& program,
                                     const std::vector<std::string>& arguments) override;

    struct Started {
        std::string program;
        std::vector<std::string> arguments;
        std::string programBytes;
        std::unique_ptr<ChildProcess> process;
    };
    std::vector<Started>& started() { return m_started; }

private:
    bool m_unprivileged;
    std::vector<Started> m_started;
};

// What the process has written to stdout and stderr so far.
std::string writtenBy(const ChildProcess& process);
// Reads the process's output until the text is in it; false after the limit.
bool waitForText(ChildProcess& process, const std::string& text, std::chrono::seconds limit);
// Polls until the file exists and contains the text; false after the limit.
bool waitForFileText(const std::string& path, const std::string& text, std::chrono::seconds limit);

}  // namespace k3::test
