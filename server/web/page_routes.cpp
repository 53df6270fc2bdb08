// The page's policy lets it load only its own files and reach only this service: no inline
// script or style, no outside address, not framed by another site.
#include "server/web/page_routes.h"

#include "server/web/page_assets.h"
#include "server/web/page_feed.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

namespace k3 {
namespace {

constexpr std::string_view kStaticPath = "/static/";
constexpr std::string_view kPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// Static files change only with the program; a page and its API a little after each draw, so a
// cache in front may keep them for a few seconds.
constexpr std::string_view kStaticCache = "public, max-age=300";
constexpr std::string_view kApiCache = "public, max-age=2";

std::string_view contentTypeOf(std::string_view name) {
    if (name.ends_with(".html")) return "text/html; charset=utf-8";
    if (name.ends_with(".css")) return "text/css; charset=utf-8";
    if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
    if (name.ends_with(".svg")) return "image/svg+xml";
    return "application/octet-stream";
}

HttpReply statusOnly(int status) {
    HttpReply reply;
    reply.status = status;
    return reply;
}

// The reply to a file with an ETag, or 304 when the client holds it already.
HttpReply withEtag(const HttpRequest& request, std::string_view contentType, std::string_view body,
                   const std::string& etag, std::string_view cacheControl) {
    HttpReply reply;
    reply.headers.emplace_back("ETag", etag);
    reply.headers.emplace_back("Cache-Control", std::string(cacheControl));
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    if (request.header("if-none-match") == etag) {
        reply.status = 304;
        return reply;
    }
    reply.contentType = contentType;
    reply.body = body;
    return reply;
}

HttpReply withEtag(const HttpRequest& request, const WebFile& file) {
    return withEtag(request, file.contentType, file.body, file.etag, kApiCache);
}

const PageAsset* findAsset(std::string_view name) {
    for (const PageAsset& asset : pageAssets()) {
        if (asset.name == name) return &asset;
    }
    return nullptr;
}

// Calls visit with each key=value pair of the query until it returns true; whether one did.
template <typename Visit>
bool anyQueryPair(std::string_view query, const Visit& visit) {
    for (std::size_t start = 0; start <= query.size();) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        if (visit(query.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

// Whether the query names the key, with a value or without.
bool hasQueryKey(std::string_view query, std::string_view key) {
    return anyQueryPair(query,
                        [key](std::string_view pair) { return pair.substr(0, pair.find('=')) == key; });
}

// The value of the first key=value pair of that key in the query, as sent; empty when none.
std::string queryValue(std::string_view query, std::string_view key) {
    std::string value;
    anyQueryPair(query, [key, &value](std::string_view pair) {
        if (pair.size() <= key.size() || !pair.starts_with(key) || pair[key.size()] != '=') return false;
        value = pair.substr(key.size() + 1);
        return true;
    });
    return value;
}

// The whole number of that key in the query; nullopt when it is missing or not a plain number.
std::optional<int> queryNumber(std::string_view query, std::string_view key) {
    const std::string value = queryValue(query, key);
    int number = 0;
    const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || error != std::errc() || last != value.data() + value.size()) return std::nullopt;
    return number;
}

// periods=1, 2 or 3 in the query; nullopt for anything else, also for none.
std::optional<std::size_t> periodsSlot(std::string_view query) {
    const std::optional<int> periods = queryNumber(query, "periods");
    if (!periods || *periods < 1 || *periods > kPageFormulaPeriods) return std::nullopt;
    return static_cast<std::size_t>(*periods - 1);
}

// draws=50, 100, 200 or 500 in the query, 50 when there is no draws= at all; nullopt for
// anything else.
std::optional<std::size_t> drawsSlot(std::string_view query) {
    if (!hasQueryKey(query, "draws")) return drawCountSlot(kStatisticsDrawCounts.front());
    const std::optional<int> draws = queryNumber(query, "draws");
    if (!draws || *draws < 0) return std::nullopt;
    return drawCountSlot(static_cast<std::size_t>(*draws));
}

HttpReply refused(std::string_view reason) {
    HttpReply reply = statusOnly(400);
    reply.contentType = "application/json; charset=utf-8";
    reply.body = R"({"error":")" + std::string(reason) + R"("})";
    return reply;
}

}  // namespace

PageRoutes::PageRoutes(PageFeed& feed) : m_feed(feed) {}

HttpReply PageRoutes::page(const HttpRequest& request) const {
    const PageAsset* index = findAsset("index.html");
    HttpReply reply =
        withEtag(request, contentTypeOf(index->name), index->bytes, etagOf(index->bytes), "no-cache");
    reply.headers.emplace_back("Content-Security-Policy", std::string(kPolicy));
    reply.headers.emplace_back("Referrer-Policy", "no-referrer");
    return reply;
}

HttpReply PageRoutes::staticFile(const HttpRequest& request) const {
    const std::string_view name = std::string_view(request.path).substr(kStaticPath.size());
    const PageAsset* asset = name == "index.html" ? nullptr : findAsset(name);
    if (asset == nullptr) {
        return statusOnly(404);
    }
    return withEtag(request, contentTypeOf(asset->name), asset->bytes, etagOf(asset->bytes), kStaticCache);
}

HttpReply PageRoutes::api(const HttpRequest& request) const {
    const std::shared_ptr<const PageSnapshot> snapshot = m_feed.snapshot();
    const std::string_view path = request.path;
    if (path == "/api/draws") return withEtag(request, snapshot->draws);
    if (path == "/api/statistics" || path == "/api/draws.csv") {
        const std::optional<std::size_t> slot = drawsSlot(request.query);
        if (!slot) return refused("draws must be 50, 100, 200 or 500");
        return withEtag(request,
                        path == "/api/statistics" ? snapshot->statistics[*slot] : snapshot->drawsCsv[*slot]);
    }
    if (path != "/api/plan" && path != "/api/plan.csv") return statusOnly(404);
    const std::optional<std::size_t> slot = periodsSlot(request.query);
    if (!slot) return refused("periods must be 1, 2 or 3");
    return withEtag(request, path == "/api/plan" ? snapshot->plans[*slot] : snapshot->plansCsv[*slot]);
}

HttpReply PageRoutes::events(const HttpRequest& request) const {
    HttpReply reply;
    reply.contentType = "text/event-stream; charset=utf-8";
    reply.headers.emplace_back("Cache-Control", "no-cache");
    // nginx passes the events on as they come instead of collecting them.
    reply.headers.emplace_back("X-Accel-Buffering", "no");
    reply.body = "retry: 2000\n\n";
    reply.stream = m_feed.events();
    // A browser sends the header when it reconnects; a page that has just read the draws names
    // their event in the query, so that a draw between its read and its connection is not lost.
    reply.lastEventId = request.header("last-event-id");
    if (reply.lastEventId.empty()) {
        reply.lastEventId = queryValue(request.query, "last");
    }
    return reply;
}

}  // namespace k3
