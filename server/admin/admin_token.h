// The operator's secret for the admin endpoints: read from its file and compared in constant
// time, so that neither a log nor the time of a refusal gives it away.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace k3 {

// Shorter tokens are refused: one that can be guessed is no lock.
inline constexpr size_t kShortestAdminToken = 32;

// The file's text without surrounding blanks and line breaks; nullopt with a message when the
// file cannot be read, holds nothing else or a token shorter than kShortestAdminToken. Warns when
// other users may read the file.
std::optional<std::string> readAdminToken(const std::string& path, std::string& error);

// Whether presented is the token; the time taken depends only on the token's length.
bool isAdminToken(std::string_view presented, std::string_view token);

}  // namespace k3
