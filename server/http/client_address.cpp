// Only the last X-Forwarded-For hop is taken: the hops before it were written by the client
// itself, or by proxies nobody here trusts.
#include "server/http/client_address.h"

#include <algorithm>

namespace k3 {
namespace {

namespace asio = boost::asio;

// Strips spaces and tabs from both ends; text that is empty or only blanks gives an empty view.
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// An IPv4 address that arrived mapped into IPv6 is written in dotted IPv4 form, so one client has
// one spelling on either socket.
std::string addressText(const asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
    }
    return address.to_string();
}

// The error-code overload does not throw, so bad text gives nullopt. Parsing and writing again
// makes different spellings of one address equal as text.
std::optional<std::string> canonicalAddress(std::string_view text) {
    boost::system::error_code error;
    const asio::ip::address address = asio::ip::make_address(std::string(text), error);
    if (error) {
        return std::nullopt;
    }
    return addressText(address);
}

// Zeroing bytes 8 to 15 keeps the first 64 bits, so every address in one /64 gives the same group
// text.
std::string connectionGroup(std::string_view address) {
    boost::system::error_code error;
    const asio::ip::address parsed = asio::ip::make_address(std::string(address), error);
    if (error) {
        return std::string(address);
    }
    if (!parsed.is_v6() || parsed.to_v6().is_v4_mapped()) {
        return addressText(parsed);
    }
    asio::ip::address_v6::bytes_type bytes = parsed.to_v6().to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return asio::ip::address_v6(bytes).to_string() + "/64";
}

// A present X-Real-IP decides alone: when it is no address the result is nullopt, without falling
// back to X-Forwarded-For. Without a comma the whole header is the one hop.
std::optional<std::string> forwardedClient(const HttpRequest& request) {
    if (const std::string_view realIp = trimmed(request.header("x-real-ip")); !realIp.empty()) {
        return canonicalAddress(realIp);
    }
    const std::string_view forwarded = request.header("x-forwarded-for");
    if (forwarded.empty()) {
        return std::nullopt;
    }
    const size_t lastComma = forwarded.rfind(',');
    return canonicalAddress(
        trimmed(lastComma == std::string_view::npos ? forwarded : forwarded.substr(lastComma + 1)));
}

}  // namespace k3
