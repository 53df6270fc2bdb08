/*
 * Adds the default safety headers to a reply only where none of its own headers already has that
 * name, with names compared without regard to case.
 */
#include "server/http/reply_headers.h"

#include <algorithm>
#include <cctype>

namespace k3 {
namespace {

// Ranges of different lengths compare unequal. Each byte passes through unsigned char, so tolower
// never gets a negative value.
bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

void addUnlessSet(HttpReply& reply, std::string_view name, std::string_view value) {
    const bool set =
        std::ranges::any_of(reply.headers, [&](const auto& header) { return sameName(header.first, name); });
    if (!set) {
        reply.headers.emplace_back(std::string(name), std::string(value));
    }
}

}  // namespace

void addReplySafetyHeaders(HttpReply& reply) {
    addUnlessSet(reply, "X-Content-Type-Options", "nosniff");
    if (reply.contentType.starts_with("text/html")) {
        addUnlessSet(reply, "Content-Security-Policy", kDefaultHtmlPolicy);
    }
}

}  // namespace k3
