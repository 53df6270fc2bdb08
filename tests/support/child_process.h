// The one way a test starts a program: an argument vector handed to exec (no shell, nothing to
// quote), its output and error output captured, every wait bounded. runProgram runs it to its
// end; a ChildProcess runs in the background until it is stopped by a signal or the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace k3::test {

// How a program is started besides its arguments.
struct ProgramStart {
    std::string input;  // file read as standard input; empty: /dev/null
    // NAME=VALUE entries that replace or join the test's own environment.
    std::vector<std::string> environment;
    bool unprivileged = false;  // as root: runs as nobody (uid and gid 65534)
};

// The user and group ids an unprivileged program runs as.
inline constexpr int kUnprivilegedId = 65534;

// Only reached when something is wrong; a loaded machine still runs the programs well within it.
inline constexpr std::chrono::seconds kProgramLimit{60};

class ChildProcess {
public:
    // Starts the program; throws when it cannot be started at all (a program that exec cannot
    // run ends with status 127).
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const ProgramStart& start = {});
    ~ChildProcess();  // kills it when it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // What it has written so far to stdout and to stderr, as far as it was read.
    const std::string& output() const { return m_output; }
    const std::string& errors() const { return m_errors; }

    // Reads its output until enough() holds; false when it closed both streams or the limit
    // passed first.
    bool readUntil(const std::function<bool()>& enough, std::chrono::milliseconds limit = kProgramLimit);
    // Waits for its end, reading its output meanwhile: its exit status (-1 when a signal ended
    // it), nullopt when it still runs after the limit.
    std::optional<int> waitForExit(std::chrono::milliseconds limit = kProgramLimit);
    // Sends the signal and waits for the end: the exit status, -1 when it did not exit normally
    // (or had to be killed after the limit).
    int stop(int signal = SIGTERM);

private:
    // Waits up to timeout for output and appends what came; false when nothing came.
    bool readSome(std::chrono::milliseconds timeout);
    bool hasEnded();
    void closeStreams();

    pid_t m_pid = -1;
    std::optional<int> m_exitStatus;  // once it has ended and been reaped
    int m_outputPipe = -1;
    int m_errorPipe = -1;
    std::string m_output;
    std::string m_errors;
};

// A program run to its end.
struct ProgramRun {
    int exitStatus = -1;  // -1: a signal ended it, or it was killed after the limit
    std::string output;
    std::string errors;
};

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ProgramStart& start = {}, std::chrono::milliseconds limit = kProgramLimit);

// Runs body in a forked copy of this test program, which ends with _exit(0) once body returns:
// no exit handlers run. A body that must die before its own objects are destroyed calls _exit
// itself. Throws when the fork fails.
pid_t startInChild(const std::function<void()>& body);
// Waits for a child of this test program however it was started: its raw wait status, or
// nullopt when it still ran after the limit (it is then killed and reaped).
std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds limit = kProgramLimit);
// startInChild and waitForChild in one: true when the child ended normally with status 0.
bool runInChild(const std::function<void()>& body, std::chrono::milliseconds limit = kProgramLimit);

}  // namespace k3::test
