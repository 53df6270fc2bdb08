// A line goes out in one write, so that lines of different threads never interleave.
#include "platform/log.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace k3 {
namespace {

std::string& programName() {
    static std::string name = "k3";
    return name;
}

std::atomic<LogLevel> threshold = LogLevel::Info;

}  // namespace

void setLogProgram(std::string_view program) { programName() = program; }

void setLogThreshold(LogLevel level) { threshold = level; }

bool logs(LogLevel level) { return level <= threshold.load(); }

void logLine(LogLevel level, std::string_view message) {
    if (!logs(level)) {
        return;
    }
    std::string line = programName();
    line += ": ";
    line += message;
    line += '\n';
    for (size_t written = 0; written < line.size();) {
        const ssize_t result = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return;  // nowhere to report that the log cannot be written
        }
        written += static_cast<size_t>(result);
    }
}

}  // namespace k3
