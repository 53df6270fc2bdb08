// Reading an HTTP request with the service's limits: the parser the connections use, the status
// a refused request gets, and the plain request the routes see.
#pragma once

#include "server/http/http_exchange.h"
#include "server/http/transport_limits.h"

#include <boost/beast/http.hpp>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace k3 {

using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// What a connection's first read of a request takes at most.
inline constexpr size_t kFirstReadBytes = 4096;

// The most bytes of a request held before the parser has taken them. Beast holds the parts that
// must arrive whole (the request line, the header, a chunk's size line with its extensions, the
// trailer after the last chunk) until they are complete, and limits only the header; a request
// whose part does not fit in this is refused with 431 instead of being held without end.
size_t maxUnparsedBytes(const TransportLimits& limits);

// A parser for one request: header and body no larger than the limits allow.
void applyLimits(RequestParser& parser, const TransportLimits& limits);

// The status for a request the parser refused: 431 (header too large, or a part larger than
// maxUnparsedBytes), 413 (body too large) or 400; nullopt when the error is the connection's, not
// the request's.
std::optional<int> refusalStatus(const boost::system::error_code& error);

// 400 for a header nginx would refuse, which Beast takes: a Transfer-Encoding other than one
// "chunked" (Beast reads an unknown or non-final coding as no body, so the bytes of the body
// would be taken for the next request), or on HTTP/1.1 no Host or more than one. nullopt for a
// header that may be answered.
std::optional<int> headerRefusal(const boost::beast::http::request_header<>& header);

// The plain request; nullopt when its path is not a valid percent-encoding (400). It comes from
// the connection's address, or from the client a trusted proxy names.
std::optional<HttpRequest> toHttpRequest(
    boost::beast::http::request<boost::beast::http::string_body>&& message,
    const std::string& connectionAddress, const std::set<std::string>& trustedProxies);

// A whole request from raw bytes, as a connection reads it; the refusal status otherwise (400 too
// for bytes that end before the request does).
std::variant<HttpRequest, int> parseHttpRequest(std::string_view bytes, const TransportLimits& limits,
                                                const std::string& connectionAddress);

}  // namespace k3
