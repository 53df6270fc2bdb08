// A request and its reply as the service's routes see them: plain values, free of the HTTP
// library, so that a route can be written and tested without a network.
#pragma once

#include "server/metrics/request_figures.h"
#include "server/http/event_stream.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace k3 {

struct HttpRequest {
    std::string method;  // "GET", "POST", ...; a HEAD request comes as "GET"
    std::string path;    // percent-decoded, without the query
    std::string query;   // after the "?", as sent
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    std::string clientAddress;  // IPv4 clients in dotted form, also on an IPv6 socket

    // The value of the first header of that name (any case); empty when there is none.
    std::string_view header(std::string_view name) const;
};

// The media types of the service's replies, each spelled here only.
namespace ContentType {
inline constexpr std::string_view kJson = "application/json; charset=utf-8";
inline constexpr std::string_view kText = "text/plain; charset=utf-8";
inline constexpr std::string_view kHtml = "text/html; charset=utf-8";
inline constexpr std::string_view kCsv = "text/csv; charset=utf-8";
inline constexpr std::string_view kEventStream = "text/event-stream; charset=utf-8";
inline constexpr std::string_view kMetrics = "text/plain; version=0.0.4; charset=utf-8";
inline constexpr std::string_view kDownload = "application/octet-stream";
}  // namespace ContentType

struct HttpReply {
    // A reply of that status with neither body nor Content-Type.
    static HttpReply statusOnly(int status);
    // A reply of that status whose body is of the given media type.
    static HttpReply withBody(int status, std::string_view contentType, std::string body);
    static HttpReply json(int status, std::string body);
    static HttpReply text(int status, std::string body);
    static HttpReply html(int status, std::string body);

    int status = 200;
    std::string contentType;  // empty: no Content-Type
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // When set, sent in place of body: a large immutable body that the replies in flight share
    // (the offered download), so that holding many of them unread costs no copy each.
    std::shared_ptr<const std::string> sharedBody;
    // How long the reply is held back before it is sent, without holding up other clients.
    std::chrono::milliseconds delay{0};
    // What the request was for, as the operators' figures count it; call for a protocol call.
    RouteLabel route = RouteLabel::Other;
    CallLabel call = CallLabel::Refused;
    // When set, the connection becomes a subscriber of this event stream once the head and body
    // are written, and carries its events until the client leaves or falls behind. The body has
    // no length: it ends with the connection.
    std::shared_ptr<EventStream> stream;
    std::string lastEventId;  // the client's Last-Event-ID, for the stream's catch-up
};

// What a request gets: its reply now, or the work that makes the reply, done on a worker thread
// because it may wait on the disk or the database; so a slow store holds up no connection but
// its own.
struct HttpAnswer {
    std::optional<HttpReply> reply;
    std::function<HttpReply()> later;  // when there is no reply yet

    static HttpAnswer now(HttpReply reply) { return {std::move(reply), {}}; }
    static HttpAnswer onWorker(std::function<HttpReply()> work) { return {std::nullopt, std::move(work)}; }
};

// The answer with its reply, now or later, counted under route.
HttpAnswer countedAs(RouteLabel route, HttpAnswer answer);

// What answers the requests of one service.
class RequestHandler {
public:
    virtual ~RequestHandler() = default;
    // The answer to a complete request; called on the connection's thread, from several
    // threads at once, so it must not wait itself.
    virtual HttpAnswer answer(HttpRequest request) = 0;
    // The reply to a request refused before it was read whole: 400, 408, 413 or 431. target is
    // the request's target as sent once its request line was read, empty before.
    virtual HttpReply refusal(int status, std::string_view target) = 0;
};

}  // namespace k3
