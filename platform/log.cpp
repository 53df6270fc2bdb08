// A line goes out in one write, so that lines of different threads never interleave.
#include "platform/log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace k3 {
namespace {

std::string& programName() {
    static std::string name = "k3";
    return name;
}

std::atomic<LogLevel> threshold = LogLevel::Info;
std::atomic<bool> priorityPrefixes = false;

constexpr std::array<std::string_view, 5> kLevelNames{"error", "warning", "notice", "info", "debug"};

// syslog's priorities: 3 error, 4 warning, 5 notice, 6 info, 7 debug.
char priorityDigit(LogLevel level) { return static_cast<char>('3' + static_cast<int>(level)); }

}  // namespace

std::optional<LogLevel> logLevelNamed(std::string_view name) {
    const auto found = std::find(kLevelNames.begin(), kLevelNames.end(), name);
    if (found == kLevelNames.end()) return std::nullopt;
    return static_cast<LogLevel>(found - kLevelNames.begin());
}

void setLogProgram(std::string_view program) { programName() = program; }

void setLogPriorityPrefixes(bool prefixed) { priorityPrefixes = prefixed; }

bool standardErrorIsJournal() {
    // "DEVICE:INODE" of the stream systemd connected; standard error may since have been
    // redirected elsewhere, so it must still be that stream.
    const char* stream = std::getenv("JOURNAL_STREAM");
    struct stat error {};
    if (!stream || fstat(STDERR_FILENO, &error) != 0) return false;
    return std::to_string(error.st_dev) + ":" + std::to_string(error.st_ino) == stream;
}

void setLogThreshold(LogLevel level) { threshold = level; }

bool logs(LogLevel level) { return level <= threshold.load(); }

void logLine(LogLevel level, std::string_view message) {
    if (!logs(level)) {
        return;
    }
    std::string line;
    if (priorityPrefixes) {
        line += '<';
        line += priorityDigit(level);
        line += '>';
    }
    line += programName();
    line += ": ";
    line += message;
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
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
