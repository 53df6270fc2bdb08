// Beast parses; this file decides what its errors mean to the client and what of a request the
// routes are given.
#include "server/http/http_request_parsing.h"

#include "platform/percent_encoding.h"
#include "server/http/client_address.h"

#include <boost/asio/buffer.hpp>

#include <algorithm>
#include <cctype>
#include <iterator>

namespace k3 {
namespace http = boost::beast::http;

namespace {

// Trims spaces and tabs from a Beast header value; an all-blank value gives an empty view.
std::string_view trimmedValue(boost::beast::string_view value) {
    std::string_view text(value.data(), value.size());
    const size_t first = text.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view{}
                                           : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

boost::beast::string_view toBeast(std::string_view text) { return {text.data(), text.size()}; }

}  // namespace

// The header limit plus one first read: with an 8192-byte header limit, 8192 + 4096 = 12288.
size_t maxUnparsedBytes(const TransportLimits& limits) { return limits.maxHeaderBytes + kFirstReadBytes; }

// Beast's header_limit takes a 32-bit count, so the size is narrowed.
void applyLimits(RequestParser& parser, const TransportLimits& limits) {
    parser.header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
    parser.body_limit(limits.maxBodyBytes);
}

// header_limit and buffer_overflow give 431. end_of_stream, partial_message and any error outside
// Beast's http category (found through bad_method's category) belong to the connection, so they
// give nullopt. Any other Beast http error gives 400.
std::optional<int> refusalStatus(const boost::system::error_code& error) {
    if (error == http::error::header_limit || error == http::error::buffer_overflow) {
        return 431;
    }
    if (error == http::error::body_limit) {
        return 413;
    }
    if (error == http::error::end_of_stream || error == http::error::partial_message ||
        error.category() != http::make_error_code(http::error::bad_method).category()) {
        return std::nullopt;
    }
    return 400;
}

// More than one Transfer-Encoding field is refused even when each says chunked. A single one must
// be exactly "chunked" after trimming, in any case, so "gzip, chunked" is refused. Version 11 and
// above must carry exactly one Host; HTTP/1.0 needs none.
std::optional<int> headerRefusal(const http::request_header<>& header) {
    const auto encodings = header.equal_range(http::field::transfer_encoding);
    const auto encodingCount = std::distance(encodings.first, encodings.second);
    if (encodingCount > 1 ||
        (encodingCount == 1 &&
         !boost::beast::iequals(toBeast(trimmedValue(encodings.first->value())), "chunked"))) {
        return 400;
    }
    if (header.version() >= 11 && header.count(http::field::host) != 1) {
        return 400;
    }
    return std::nullopt;
}

// Only the part before '?' is decoded, and it must start with '/', so a target such as "*" gives
// nullopt. The query stays as sent. Header names are lowercased to match HttpRequest. The client
// address changes only for a connection from a trusted proxy, and stays the connection's when the
// proxy names no valid address.
std::optional<HttpRequest> toHttpRequest(http::request<http::string_body>&& message,
                                         const std::string& connectionAddress,
                                         const std::set<std::string>& trustedProxies) {
    const std::string_view target(message.target().data(), message.target().size());
    const size_t question = target.find('?');
    const std::optional<std::string> path = percentDecode(target.substr(0, question));
    if (!path || !path->starts_with('/')) {
        return std::nullopt;
    }
    HttpRequest request;
    const auto method = message.method_string();
    request.method = message.method() == http::verb::head ? "GET" : std::string(method.data(), method.size());
    request.path = *path;
    request.query = question == std::string_view::npos ? "" : std::string(target.substr(question + 1));
    for (const auto& field : message) {
        std::string name(field.name_string().data(), field.name_string().size());
        std::ranges::transform(name, name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        request.headers.emplace_back(std::move(name),
                                     std::string(field.value().data(), field.value().size()));
    }
    request.body = std::move(message.body());
    request.clientAddress = connectionAddress;
    if (trustedProxies.contains(connectionAddress)) {
        request.clientAddress = forwardedClient(request).value_or(connectionAddress);
    }
    return request;
}

std::variant<HttpRequest, int> parseHttpRequest(std::string_view bytes, const TransportLimits& limits,
                                                const std::string& connectionAddress) {
    RequestParser parser;
    applyLimits(parser, limits);
    // Eager parsing lets the body be taken in the same put calls as the header, so one pass over
    // the bytes can finish the request.
    parser.eager(true);
    // The parser is given no more at once than a connection holds unparsed.
    const size_t window = maxUnparsedBytes(limits);
    boost::system::error_code error;
    // need_more only asks for further bytes, so it is not a refusal. A put that takes nothing
    // wants a part longer than it was given: if that was the full window, the part cannot fit
    // (431); otherwise the bytes ran out (400).
    while (!parser.is_done() && !bytes.empty()) {
        const size_t given = std::min(bytes.size(), window);
        const size_t used = parser.put(boost::asio::buffer(bytes.data(), given), error);
        if (error && error != http::error::need_more) {
            return refusalStatus(error).value_or(400);
        }
        if (used == 0) {
            // A part larger than the window is refused as a connection with a full buffer
            // refuses it; anything else ends before the request does.
            return given == window ? 431 : 400;
        }
        bytes.remove_prefix(used);
    }
    // The header is checked whenever it is complete, even when the body is not.
    if (parser.is_header_done()) {
        if (const std::optional<int> refused = headerRefusal(parser.get())) {
            return *refused;
        }
    }
    // Bytes that end before the request does give 400.
    if (!parser.is_done()) {
        return 400;
    }
    // The trusted proxies come from the limits.
    std::optional<HttpRequest> request =
        toHttpRequest(parser.release(), connectionAddress, limits.trustedProxies);
    if (!request) {
        return 400;
    }
    return std::move(*request);
}

}  // namespace k3
