// Reading goes through C stdio so that standard input and files take the same road.
#include "draws/history_file.h"

#include "platform/text.h"
#include "platform/utf8_path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace k3 {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// An empty line also counts as blank, since it has no character other than space or tab.
bool isBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// Reads in 64 KiB chunks until fread returns 0; ferror then tells a read error from the end of the
// stream, so a failed read gives nullopt instead of a partial text.
std::optional<std::string> readAll(std::FILE* stream) {
    std::string bytes;
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        bytes.append(buffer, count);
    }
    if (std::ferror(stream)) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::vector<DrawLine> readDrawLines(std::string_view text) {
    std::vector<DrawLine> lines;
    int number = 0;
    // Every line is counted, blank ones included, so DrawLine::number matches the line in the
    // text.
    for (std::string line : splitText(text, "\n")) {
        ++number;
        // Dropping one trailing CR makes CRLF and LF texts split alike.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!isBlank(line)) {
            lines.push_back({number, splitText(line, "|+|")});
        }
    }
    return lines;
}

DrawTable parseDrawTable(std::string_view text) {
    DrawTable table;
    for (DrawLine& line : readDrawLines(text)) {
        table.push_back(std::move(line.fields));
    }
    return table;
}

Result<std::string> readHistoryText(const std::string& path) {
    std::optional<std::string> bytes;
    if (path == "-") {
        bytes = readAll(stdin);
    } else {
        // The unique_ptr closes the file on every return path below; a null from openUtf8File
        // leaves it empty and is caught next.
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openUtf8File(path, "rb"),
                                                                   &std::fclose);
        if (!file) {
            return Failure{"cannot open " + path + ": " + std::strerror(errno)};
        }
        bytes = readAll(file.get());
    }
    if (!bytes) {
        return Failure{"cannot read " + path + ": " + std::strerror(errno)};
    }
    // Validation runs before the byte-order mark is dropped; the mark is itself valid UTF-8.
    if (!isValidUtf8(*bytes)) {
        return Failure{path + " is not UTF-8 text"};
    }
    if (std::string_view(*bytes).starts_with(kByteOrderMark)) {
        bytes->erase(0, kByteOrderMark.size());
    }
    return std::move(*bytes);
}

Result<DrawTable> readHistoryFile(const std::string& path) {
    const Result<std::string> read = readHistoryText(path);
    if (!read.ok()) {
        // The message is moved into a new Failure because the two Result types differ.
        return Failure{read.error()};
    }
    return parseDrawTable(read.value());
}

}  // namespace k3
