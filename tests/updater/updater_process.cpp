// Child processes for the self-update tests.
#include "tests/updater/updater_process.h"

#include <unistd.h>

#include <thread>

#include "tests/support/file_bytes.h"

namespace k3::test {

namespace {

// With a 5-second limit, waitForFileText checks the file at most 100 times. The limit counts
// sleeps, not wall-clock time.
constexpr std::chrono::milliseconds pollStep{50};

}  // namespace

ChildProcessStarter::ChildProcessStarter(bool unprivileged) : m_unprivileged(unprivileged) {}

std::optional<int> ChildProcessStarter::startDetached(const std::string& program,
                                                      const std::vector<std::string>& arguments) {
    // A program that is missing or not executable gives no pid, and nothing is recorded.
    if (::access(program.c_str(), X_OK) != 0) {
        return std::nullopt;
    }
    ProgramStart start;
    start.unprivileged = m_unprivileged;
    // The program's bytes are read at start, because the file may be replaced or removed later.
    Started started{program, arguments, fileBytes(program),
                    std::make_unique<ChildProcess>(program, arguments, start)};
    // The pid is read before the move, since started is moved into the list.
    const int pid = started.process->pid();
    m_started.push_back(std::move(started));
    return pid;
}

// Standard output comes first, then standard error, so text split across both streams is not found
// as one piece.
std::string writtenBy(const ChildProcess& process) { return process.output() + process.errors(); }

bool waitForText(ChildProcess& process, const std::string& text, std::chrono::seconds limit) {
    return process.readUntil([&] { return writtenBy(process).find(text) != std::string::npos; }, limit);
}

bool waitForFileText(const std::string& path, const std::string& text, std::chrono::seconds limit) {
    for (auto waited = std::chrono::milliseconds(0); waited < limit; waited += pollStep) {
        if (fileBytes(path).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(pollStep);
    }
    return false;
}

}  // namespace k3::test
