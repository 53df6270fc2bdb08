// The token never leaves this file's functions in a message.
#include "server/admin/admin_token.h"

#include <fstream>
#include <sstream>

namespace k3 {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

}  // namespace

std::optional<std::string> readAdminToken(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    if (!file) {
        error = "cannot read the admin token file " + path;
        return std::nullopt;
    }
    const std::string text = content.str();
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        error = "the admin token file " + path + " is empty";
        return std::nullopt;
    }
    std::string token = text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
    if (token.size() < kShortestAdminToken) {
        error = "the admin token in " + path + " has " + std::to_string(token.size()) + " characters; at least " +
                std::to_string(kShortestAdminToken) + " are needed (e.g. from: head -c 24 /dev/urandom | base64)";
        return std::nullopt;
    }
    return token;
}

bool isAdminToken(std::string_view presented, std::string_view token) {
    unsigned difference = presented.size() == token.size() ? 0u : 1u;
    for (size_t i = 0; i < token.size(); ++i) {
        const char offered = i < presented.size() ? presented[i] : '\0';
        difference |= static_cast<unsigned char>(offered ^ token[i]);
    }
    return difference == 0 && !token.empty();
}

}  // namespace k3
