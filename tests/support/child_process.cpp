// fork and exec rather than posix_spawn: an unprivileged child drops root between the two.
// Everything the child needs is made before fork, so that only exec-safe calls follow it.
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string_view>
#include <thread>

// The process environment, walked to build the child's.
extern char** environ;

namespace k3::test {
namespace {

using Clock = std::chrono::steady_clock;

// Every wait loop polls or sleeps at most this long at a time, so its deadline is checked at least
// this often.
constexpr std::chrono::milliseconds kPollStep{50};
// What is left in the pipes once the program has ended is read for at most this long: a child of
// its own may hold them open.
constexpr std::chrono::seconds kDrainLimit{1};

// The part before the first '='; an entry without '=' is its own name, since find gives npos and
// substr then takes it all.
std::string_view nameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// The test's own environment with the given entries replacing those of the same name.
std::vector<std::string> childEnvironment(const std::vector<std::string>& replacements) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool replaced = false;
        // A replacement drops every existing entry of its name, and the replacements are appended
        // after the rest, so replacing PATH leaves PATH once, at the end.
        for (const std::string& replacement : replacements) {
            replaced = replaced || nameOf(*entry) == nameOf(replacement);
        }
        if (!replaced) {
            environment.emplace_back(*entry);
        }
    }
    environment.insert(environment.end(), replacements.begin(), replacements.end());
    return environment;
}

// The argv/envp form of texts: pointers into them, ended by a null pointer.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    // The pointers point into the strings' buffers, so texts must stay alive and unchanged while
    // they are used; the constructor keeps command and environment alive past fork for this.
    std::vector<char*> result;
    for (std::string& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

int openInput(const std::string& path) {
    // The child gets this descriptor through dup2 as stdin; the original closes at exec.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path);
    }
    return fd;
}

// Resetting to -1 keeps a second call, or the destructor, from closing the same number again.
void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// In the child: its streams in place, root dropped when asked, then the program.
[[noreturn]] void becomeProgram(const char* program, char** argv, char** envp, int input, int output,
                                int errors, bool dropRoot) {
    // dup2 clears close-on-exec on the copy, so the O_CLOEXEC pipe ends reach the program only as
    // descriptors 0, 1 and 2.
    if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 ||
        ::dup2(errors, STDERR_FILENO) < 0) {
        ::_exit(126);
    }
    // Groups and gid must be dropped while still root, since after setuid they can no longer be
    // changed; on failure the child exits 126 and the program is not run.
    if (dropRoot &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0)) {
        ::_exit(126);
    }
    ::execve(program, argv, envp);
    ::_exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const ProgramStart& start) {
    // argv[0] is the program path itself.
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = childEnvironment(start.environment);
    std::vector<char*> argv = pointers(command);
    std::vector<char*> envp = pointers(environment);

    // An empty input means /dev/null, so the child never reads the test's own stdin.
    int input = openInput(start.input.empty() ? "/dev/null" : start.input);
    int outputEnds[2] = {-1, -1};
    int errorEnds[2] = {-1, -1};
    if (::pipe2(outputEnds, O_CLOEXEC) != 0 || ::pipe2(errorEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Dropping is only tried as root; otherwise setgroups would fail and the child would exit 126.
    const bool dropRoot = start.unprivileged && ::geteuid() == 0;
    m_pid = ::fork();
    // The child side never returns here: becomeProgram ends in execve or _exit.
    if (m_pid == 0) {
        becomeProgram(program.c_str(), argv.data(), envp.data(), input, outputEnds[1], errorEnds[1],
                      dropRoot);
    }
    // The parent must close its copies of the write ends, or the read ends would never see end of
    // file while the parent still holds a writer.
    closeFd(input);
    closeFd(outputEnds[1]);
    closeFd(errorEnds[1]);
    m_outputPipe = outputEnds[0];
    m_errorPipe = errorEnds[0];
    // The fork check comes after the closes, so a failed fork has already released input and the
    // write ends before closeStreams frees the read ends.
    if (m_pid < 0) {
        closeStreams();
        throw std::runtime_error("cannot start " + program);
    }
}

// A child still running is killed and reaped so no zombie is left.
ChildProcess::~ChildProcess() {
    if (!hasEnded()) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    closeStreams();
}

bool ChildProcess::readUntil(const std::function<bool()>& enough, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // enough is tested before each read, so a condition already true returns at once.
    while (!enough()) {
        // With both pipes closed no more output can come.
        if ((m_outputPipe < 0 && m_errorPipe < 0) || Clock::now() >= deadline) {
            return false;
        }
        readSome(kPollStep);
    }
    return true;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // Output is read while waiting, since a child that fills a pipe would block on write and never
    // end.
    while (!hasEnded()) {
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        readSome(kPollStep);
    }
    // After the exit, leftover output is drained. A zero-timeout readSome returns false once a
    // poll finds nothing, and kDrainLimit bounds the loop while something else keeps writing.
    const auto drainEnd = Clock::now() + kDrainLimit;
    while (Clock::now() < drainEnd && readSome(std::chrono::milliseconds(0))) {
    }
    return m_exitStatus;
}

int ChildProcess::stop(int signal) {
    if (!hasEnded()) {
        ::kill(m_pid, signal);
    }
    // waitForExit with its default limit; if the signal did not end the child, SIGKILL follows.
    if (const std::optional<int> status = waitForExit()) {
        return *status;
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    // Cached so later hasEnded calls do not wait on an already reaped pid.
    m_exitStatus = -1;
    return -1;
}

bool ChildProcess::readSome(std::chrono::milliseconds timeout) {
    std::vector<pollfd> open;
    // Only open pipes are polled; a closed one holds -1.
    for (const int fd : {m_outputPipe, m_errorPipe}) {
        if (fd >= 0) {
            open.push_back({fd, POLLIN, 0});
        }
    }
    if (open.empty()) {
        // Sleeping keeps the callers' loops from spinning once both pipes are closed.
        std::this_thread::sleep_for(timeout);
        return false;
    }
    // A timeout (0) and an error (negative, EINTR included) both count as nothing read.
    if (::poll(open.data(), open.size(), static_cast<int>(timeout.count())) <= 0) {
        return false;
    }
    for (const pollfd& ready : open) {
        if (ready.revents == 0) {
            continue;
        }
        // One read per ready pipe per call; callers loop for more.
        char buffer[4096];
        const ssize_t got = ::read(ready.fd, buffer, sizeof buffer);
        if (got > 0) {
            (ready.fd == m_outputPipe ? m_output : m_errors).append(buffer, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            closeFd(ready.fd == m_outputPipe ? m_outputPipe : m_errorPipe);
        }
    }
    return true;
}

bool ChildProcess::hasEnded() {
    // Once reaped, the status is cached and waitpid is not called on that pid again.
    if (m_exitStatus) {
        return true;
    }
    int status = 0;
    // WNOHANG gives 0 while the child still runs. A normal exit(3) is cached as 3; death by a
    // signal, or an ECHILD reap, is cached as -1.
    const pid_t waited = ::waitpid(m_pid, &status, WNOHANG);
    if (waited == 0 || (waited < 0 && errno != ECHILD)) {
        return false;
    }
    // ECHILD: the test reaped it itself.
    m_exitStatus = waited == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

void ChildProcess::closeStreams() {
    closeFd(m_outputPipe);
    closeFd(m_errorPipe);
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ProgramStart& start, std::chrono::milliseconds limit) {
    ChildProcess child(program, arguments, start);
    const std::optional<int> status = child.waitForExit(limit);
    // A child still running at the limit is killed, so exitStatus becomes -1 and the output read
    // up to then is kept.
    const int exitStatus = status ? *status : child.stop(SIGKILL);
    return {exitStatus, child.output(), child.errors()};
}

pid_t startInChild(const std::function<void()>& body) {
    // body runs in a copy of the whole test program, so it may use anything the parent had set up
    // before the call.
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("cannot fork");
    }
    if (pid == 0) {
        // _exit skips exit handlers and static destructors in the forked copy.
        body();
        ::_exit(0);
    }
    return pid;
}

std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    int status = 0;
    // waitpid gives 0 while the child runs; once it returns the pid, the child is reaped and
    // status holds its raw wait status.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return status;
}

bool runInChild(const std::function<void()>& body, std::chrono::milliseconds limit) {
    const std::optional<int> status = waitForChild(startInChild(body), limit);
    // A timeout, a death by signal and a nonzero exit all give false.
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

}  // namespace k3::test
