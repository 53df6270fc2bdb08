// Telling a link target that names its scheme from one that starts with its host.
#include "shell/core/link_target.h"

#include <cctype>

namespace k3 {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The length of the scheme before its colon, 0 when the text does not start with one.
size_t schemeLength(std::string_view text) {
    if (text.empty() || !isAsciiLetter(text.front())) return 0;
    size_t end = 1;
    while (end < text.size() && (isAsciiLetter(text[end]) || isAsciiDigit(text[end]) || text[end] == '+' ||
                                 text[end] == '.' || text[end] == '-'))
        ++end;
    if (end >= text.size() || text[end] != ':') return 0;
    // "host:8080", "host:8080/page": a port, not a scheme.
    size_t digits = end + 1;
    while (digits < text.size() && isAsciiDigit(text[digits])) ++digits;
    const bool portFollows = digits > end + 1 && (digits == text.size() || text[digits] == '/' ||
                                                  text[digits] == '?' || text[digits] == '#');
    return portFollows ? 0 : end;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string linkAddress(std::string_view target) {
    const std::string_view text = trimmed(target);
    if (schemeLength(text) > 0) return std::string(text);
    if (text.substr(0, 2) == "//") return "http:" + std::string(text);
    return "http://" + std::string(text);
}

bool isWebAddress(std::string_view address) {
    const size_t length = schemeLength(address);
    if (length == 0) return false;
    const std::string_view scheme = address.substr(0, length);
    if (!equalsIgnoringCase(scheme, "http") && !equalsIgnoringCase(scheme, "https")) return false;
    std::string_view rest = address.substr(length + 1);
    if (rest.substr(0, 2) != "//") return false;
    rest.remove_prefix(2);
    // The host sits between the user ("user@") and the port (":8080"); "[…]" holds an IPv6 one.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t user = authority.rfind('@'); user != std::string_view::npos) authority.remove_prefix(user + 1);
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        return close != std::string_view::npos && close > 1;
    }
    return !authority.substr(0, authority.find(':')).empty();
}

}  // namespace k3
