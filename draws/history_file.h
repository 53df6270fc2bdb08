// A saved draw history: the service's draw table, one draw a line, as k3replay replays it and
// as k3drawd imports it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k3 {

using DrawTable = std::vector<std::vector<std::string>>;

// One non-blank line of the text and its fields split at "|+|".
struct DrawLine {
    int number = 0;  // 1-based line number in the text
    std::vector<std::string> fields;
};

// The non-blank lines (CRLF or LF) in the order written.
std::vector<DrawLine> readDrawLines(std::string_view text);

// One row per non-blank line (CRLF or LF), its fields split at "|+|"; newest first as written.
DrawTable parseDrawTable(std::string_view text);

struct HistoryText {
    std::optional<std::string> text;  // none when the file could not be used
    std::string error;
};

// The whole text of the file, or of standard input for "-". The text must be UTF-8; a leading
// byte-order mark is dropped.
HistoryText readHistoryText(const std::string& path);

struct HistoryFile {
    std::optional<DrawTable> table;  // none when the file could not be used
    std::string error;
};

// Reads and parses the file, or standard input for "-", as readHistoryText does.
HistoryFile readHistoryFile(const std::string& path);

}  // namespace k3
