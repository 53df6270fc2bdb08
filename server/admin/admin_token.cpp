// The token never leaves this file's functions in a message.
#include "server/admin/admin_token.h"

#include "platform/secret_file.h"

namespace k3 {

// The length check counts the characters of the text that readSecretFile returns.
std::optional<std::string> readAdminToken(const std::string& path, std::string& error) {
    Result<std::string> token = readSecretFile(path, "admin token");
    if (!token.ok()) {
        error = token.error();
        return std::nullopt;
    }
    if (token.value().size() < kShortestAdminToken) {
        error = "the admin token in " + path + " has " + std::to_string(token.value().size()) +
                " characters; at least " + std::to_string(kShortestAdminToken) +
                " are needed (e.g. from: head -c 24 /dev/urandom | base64)";
        return std::nullopt;
    }
    return std::move(token).value();
}

bool isAdminToken(std::string_view presented, std::string_view token) {
    // A length mismatch only sets a bit. The loop still runs over every character of the token,
    // reading '\0' past the end of presented. So the time shows neither how many leading
    // characters matched nor how long presented is.
    unsigned difference = presented.size() == token.size() ? 0u : 1u;
    for (size_t i = 0; i < token.size(); ++i) {
        const char offered = i < presented.size() ? presented[i] : '\0';
        difference |= static_cast<unsigned char>(offered ^ token[i]);
    }
    // An empty token matches nothing, not even an empty presented.
    return difference == 0 && !token.empty();
}

}  // namespace k3
