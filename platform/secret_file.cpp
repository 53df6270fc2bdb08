// The permission check looks at the file's own mode bits: a folder that keeps others out is the
// operator's business, a file that lets them in is a mistake worth a warning at every start.
#include "platform/secret_file.h"

#include "platform/log.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace k3 {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

void warnWhenOthersMayRead(const std::string& path, std::string_view what) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && (status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        logLine(LogLevel::Warning, "the " + std::string(what) + " file " + path +
                                       " can be read by other users (mode " + octal(status.st_mode) +
                                       "); make it readable by its owner alone: chmod 600 " + path);
    }
}

}  // namespace

Result<std::string> readSecretFile(const std::string& path, std::string_view what) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    if (!file) {
        return Failure{"cannot read the " + std::string(what) + " file " + path};
    }
    warnWhenOthersMayRead(path, what);
    const std::string text = content.str();
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return Failure{"the " + std::string(what) + " file " + path + " is empty"};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
}

}  // namespace k3
