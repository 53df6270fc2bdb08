// Who a request comes from: the connection's address in the one form the service keeps, or,
// on a connection from a trusted proxy, the client that proxy names.
#pragma once

#include "server/http/http_exchange.h"

#include <boost/asio/ip/address.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace k3 {

// IPv4 clients of an IPv6 socket count as their IPv4 address, as they do on an IPv4 socket.
std::string addressText(const boost::asio::ip::address& address);

// An IPv4 or IPv6 address written the way addressText writes it; nullopt for anything else.
std::optional<std::string> canonicalAddress(std::string_view text);

// The address whose connections count together against the per-address cap: an IPv6 address
// stands for its /64, since one subscriber is handed a whole /64 and may use any address in it;
// an IPv4 address (also one mapped into IPv6) stands for itself. Text that is no address is
// taken as it is.
std::string connectionGroup(std::string_view address);

// The client a proxy names: X-Real-IP when the request has one, else the last hop of
// X-Forwarded-For (the one the proxy itself added); nullopt when that is no address.
std::optional<std::string> forwardedClient(const HttpRequest& request);

}  // namespace k3
