// Standard error redirected into a pipe for as long as the object lives, for tests of what a
// program logs. What was written fits the pipe's buffer (64 KiB).
#pragma once

#include <unistd.h>

#include <string>

namespace k3::test {

class StderrCapture {
public:
    StderrCapture() {
        if (pipe(m_pipe) == 0) {
            m_saved = dup(STDERR_FILENO);
            dup2(m_pipe[1], STDERR_FILENO);
        }
    }

    ~StderrCapture() {
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        close(m_pipe[0]);
        close(m_pipe[1]);
    }

    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // What was written so far; standard error stays captured.
    std::string written() {
        dup2(m_saved, STDERR_FILENO);
        close(m_pipe[1]);
        std::string text;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(m_pipe[0], buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<size_t>(got));
        }
        close(m_pipe[0]);
        if (pipe(m_pipe) == 0) {
            dup2(m_pipe[1], STDERR_FILENO);
        }
        return text;
    }

private:
    int m_pipe[2] = {-1, -1};
    int m_saved = -1;
};

}  // namespace k3::test
