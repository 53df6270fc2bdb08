// Replies are made of bytes computed once (the snapshot's, the built-in files'); a browser that
// takes gzip gets the gzipped bytes under an ETag of their own, and every reply says that it
// varies with Accept-Encoding so that no cache hands gzip to a client that did not ask for it.
#include "server/web/page_routes.h"

#include "server/web/page_assets.h"
#include "server/web/page_compression.h"
#include "server/web/page_document.h"
#include "server/web/page_feed.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace k3 {
namespace {

// The page and the service worker are asked for again on every visit (a 304 when unchanged); the
// API changes a little after each draw, so a cache in front may keep it for a few seconds; the
// icons and the manifest change only with the program.
constexpr std::string_view kPageCache = "no-cache";
constexpr std::string_view kApiCache = "public, max-age=2";
constexpr std::string_view kFileCache = "public, max-age=86400";

struct ServedFile {
    std::string_view path;
    std::string_view asset;
    std::string_view contentType;
    std::string_view cacheControl;
};

// Every built-in file served by itself; page.css and page.js travel inside the page.
constexpr ServedFile kServedFiles[] = {
    {"/sw.js", "sw.js", "text/javascript; charset=utf-8", kPageCache},
    {"/manifest.webmanifest", "manifest.webmanifest", "application/manifest+json", kFileCache},
    {"/favicon.ico", "favicon.ico", "image/x-icon", kFileCache},
    {"/static/icon-192.png", "icon-192.png", "image/png", kFileCache},
    {"/static/icon-512.png", "icon-512.png", "image/png", kFileCache},
    {"/static/icon-maskable-512.png", "icon-maskable-512.png", "image/png", kFileCache},
    {"/static/apple-touch-icon.png", "apple-touch-icon.png", "image/png", kFileCache},
};

// The built-in files with their ETags and gzipped bytes, in the order of kServedFiles.
const std::vector<WebFile>& servedFiles() {
    static const std::vector<WebFile> kFiles = [] {
        std::vector<WebFile> files;
        for (const ServedFile& served : kServedFiles) {
            files.push_back(makeWebFile(std::string(served.contentType), std::string(pageAsset(served.asset))));
        }
        return files;
    }();
    return kFiles;
}

// The Date header's form (RFC 9110's IMF-fixdate); the page sets its countdown by it.
std::string httpDate(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

// The reply with a file, gzipped when the client takes it, or 304 when the client holds it already.
HttpReply withEtag(const HttpRequest& request, const WebFile& file, std::string_view cacheControl) {
    const bool gzip = !file.gzipBody.empty() && acceptsGzip(request.header("accept-encoding"));
    // The gzipped bytes are another representation, so they have an ETag of their own.
    const std::string etag = gzip ? file.etag.substr(0, file.etag.size() - 1) + "-gzip\"" : file.etag;
    HttpReply reply;
    reply.headers.emplace_back("Date", httpDate(std::chrono::system_clock::now()));
    reply.headers.emplace_back("ETag", etag);
    reply.headers.emplace_back("Cache-Control", std::string(cacheControl));
    reply.headers.emplace_back("Vary", "Accept-Encoding");
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    if (request.header("if-none-match") == etag) {
        reply.status = 304;
        return reply;
    }
    if (gzip) reply.headers.emplace_back("Content-Encoding", "gzip");
    reply.contentType = file.contentType;
    reply.body = gzip ? file.gzipBody : file.body;
    return reply;
}

HttpReply withEtag(const HttpRequest& request, const WebFile& file) {
    return withEtag(request, file, kApiCache);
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
    return HttpReply::json(400, R"({"error":")" + std::string(reason) + R"("})");
}

}  // namespace

PageRoutes::PageRoutes(PageFeed& feed) : m_feed(feed) {}

HttpReply PageRoutes::page(const HttpRequest& request) const {
    HttpReply reply = withEtag(request, m_feed.snapshot()->page, kPageCache);
    reply.headers.emplace_back("Content-Security-Policy", pagePolicy());
    reply.headers.emplace_back("Referrer-Policy", "no-referrer");
    return reply;
}

HttpReply PageRoutes::file(const HttpRequest& request) const {
    const auto served = std::ranges::find(kServedFiles, std::string_view(request.path), &ServedFile::path);
    if (served == std::end(kServedFiles)) return HttpReply::statusOnly(404);
    const auto slot = static_cast<std::size_t>(served - std::begin(kServedFiles));
    return withEtag(request, servedFiles()[slot], served->cacheControl);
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
    if (path != "/api/plan" && path != "/api/plan.csv") return HttpReply::statusOnly(404);
    const std::optional<std::size_t> slot = periodsSlot(request.query);
    if (!slot) return refused("periods must be 1, 2 or 3");
    return withEtag(request, path == "/api/plan" ? snapshot->plans[*slot] : snapshot->plansCsv[*slot]);
}

HttpReply PageRoutes::events(const HttpRequest& request) const {
    HttpReply reply;
    reply.contentType = ContentType::kEventStream;
    reply.headers.emplace_back("Cache-Control", "no-cache");
    // nginx passes the events on as they come instead of collecting them.
    reply.headers.emplace_back("X-Accel-Buffering", "no");
    reply.headers.emplace_back("Date", httpDate(std::chrono::system_clock::now()));
    // The first heartbeat at once: the page's watchdog and clock start with the stream.
    reply.body = "retry: 2000\n\n" + heartbeatEvent(std::chrono::system_clock::now());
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
