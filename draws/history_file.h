// A saved draw history: the service's draw table, one draw a line, as k3replay replays it and
// as k3drawd imports it.
#pragma once

#include "platform/result.h"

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

// The whole text of the file, or of standard input for "-", or why it cannot be used. The text
// must be UTF-8; a leading byte-order mark is dropped.
Result<std::string> readHistoryText(const std::string& path);

// Reads and parses the file, or standard input for "-", as readHistoryText does.
Result<DrawTable> readHistoryFile(const std::string& path);

}  // namespace k3
