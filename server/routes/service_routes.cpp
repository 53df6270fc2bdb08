// Routes match the method and the decoded path; anything else is 404.
#include "server/routes/service_routes.h"

#include "server/feed/draw_feed.h"
#include "server/http/client_address.h"
#include "server/protocol/protocol_endpoint.h"
#include "server/routes/draw_pages.h"
#include "server/routes/health_reply.h"
#include "server/web/page_routes.h"

namespace k3 {
namespace {

// The advertisement page lists the newest 10 draws and the history page the newest 100.
constexpr int kAdvertRows = 10;
constexpr int kHistoryRows = 100;
constexpr std::string_view kDownloadPath = "/download/";

// A page whose draws the store could not give: an error, never a page without draws. The reason
// stays in the health check and the log, off the public pages.
HttpReply storeUnavailable() {
    // Retry-After asks clients to wait five seconds before trying again.
    HttpReply result = HttpReply::text(503, "the draws cannot be read now; try again shortly\n");
    result.headers.emplace_back("Retry-After", "5");
    return result;
}

// A prefix route such as "/static/" matches only paths strictly under it, so "/static/app.js"
// matches but "/static/" does not; "/" and paths without a trailing slash need exact equality.
bool matches(std::string_view routePath, std::string_view path) {
    return routePath.ends_with('/') && routePath.size() > 1 ? path.starts_with(routePath) && path != routePath
                                                            : path == routePath;
}

}  // namespace

// Rows are tried in order and the first match wins; POST "/" and GET "/" are told apart only by
// method. The lambdas hold this and a reference to page, so the table is bound to this object and
// the page routes must outlive it.
ServiceRoutes::ServiceRoutes(DrawFeed& feed, ProtocolEndpoint& endpoint, PageRoutes& page, OfferedFile offer)
    : m_feed(feed),
      m_endpoint(endpoint),
      m_offerName(std::move(offer.name)),
      m_offerContent(std::make_shared<const std::string>(std::move(offer.content))),
      m_routes{
          {"POST", "/", RouteLabel::Protocol, [this](HttpRequest& r) { return protocol(r); }},
          {"POST", "/appinit.php", RouteLabel::Protocol, [this](HttpRequest& r) { return protocol(r); }},
          {"POST", "/draw", RouteLabel::Protocol, [this](HttpRequest& r) { return protocol(r); }},
          {"GET", "/newphase", RouteLabel::Probe, [this](HttpRequest&) { return HttpAnswer::now(newestPeriod()); }},
          {"GET", "/advert", RouteLabel::Page,
           [this](HttpRequest&) { return HttpAnswer::onWorker([this] { return advertPage(); }); }},
          {"GET", "/history", RouteLabel::Page, [this](HttpRequest&) { return history(); }},
          {"GET", kDownloadPath, RouteLabel::Download, [this](HttpRequest& r) { return HttpAnswer::now(download(r)); }},
          {"GET", "/healthz", RouteLabel::Health, [this](HttpRequest&) { return HttpAnswer::now(health()); }},
          // The page's replies come from a snapshot in memory: no store read, no worker.
          {"GET", "/", RouteLabel::Page, [&page](HttpRequest& r) { return HttpAnswer::now(page.page(r)); }},
          {"GET", "/static/", RouteLabel::Page, [&page](HttpRequest& r) { return HttpAnswer::now(page.file(r)); }},
          {"GET", "/sw.js", RouteLabel::Page, [&page](HttpRequest& r) { return HttpAnswer::now(page.file(r)); }},
          {"GET", "/manifest.webmanifest", RouteLabel::Page, [&page](HttpRequest& r) { return HttpAnswer::now(page.file(r)); }},
          {"GET", "/favicon.ico", RouteLabel::Page, [&page](HttpRequest& r) { return HttpAnswer::now(page.file(r)); }},
          {"GET", "/api/", RouteLabel::Api, [&page](HttpRequest& r) { return HttpAnswer::now(page.api(r)); }},
          {"GET", "/events", RouteLabel::Events, [&page](HttpRequest& r) { return HttpAnswer::now(page.events(r)); }},
      } {}

HttpAnswer ServiceRoutes::answer(HttpRequest request) {
    // A request no row matches gets a bare 404 without a route label.
    const Route* route = find(request);
    return route != nullptr ? countedAs(route->label, route->answer(request))
                            : HttpAnswer::now(HttpReply::statusOnly(404));
}

HttpReply ServiceRoutes::refusal(int status, std::string_view) {
    // An oversized body gets the protocol's MalformedRequest envelope as JSON; every other refusal
    // is the bare status.
    return status == 413 ? HttpReply::json(status, errorReply(ServiceError::MalformedRequest))
                         : HttpReply::statusOnly(status);
}

const ServiceRoutes::Route* ServiceRoutes::find(const HttpRequest& request) const {
    // A linear scan in table order; the first row whose method and path both match is returned.
    for (const Route& route : m_routes) {
        if ((route.method.empty() || route.method == request.method) && matches(route.path, request.path)) {
            return &route;
        }
    }
    return nullptr;
}

HttpAnswer ServiceRoutes::protocol(const HttpRequest& request) const {
    // Keys are kept per IPv6 /64, as connections are counted: a subscriber holds the whole /64,
    // so a handshake flood from its many addresses takes no more of the registry than one.
    OpenedCall call = m_endpoint.open(request.body, connectionGroup(request.clientAddress));
    // Each reply carries the call's label so the figures count it by function or as a refusal.
    const auto callReply = [](const OpenedCall& opened) {
        HttpReply result = HttpReply::json(200, opened.reply());
        result.call = opened.label();
        return result;
    };
    // Decryption and dispatch already ran above on the connection's thread; only a store-reading
    // function's reply is deferred, with the opened call moved into the worker.
    if (!call.readsStore()) {
        return HttpAnswer::now(callReply(call));
    }
    return HttpAnswer::onWorker([call = std::move(call), callReply] { return callReply(call); });
}

HttpReply ServiceRoutes::newestPeriod() const {
    HttpReply result = HttpReply::text(200, m_feed.newestPeriod());
    // no-cache keeps intermediaries from serving a stale period to the newest-period probe.
    result.headers.emplace_back("Cache-Control", "no-cache");
    return result;
}

HttpReply ServiceRoutes::advertPage() const {
    const std::string newest = m_feed.newestPeriod();
    const DrawReader& reader = m_feed.reader();
    const DrawsRead latest = reader.latest(kAdvertRows);
    // The first eight characters of the newest period select the day whose draws the chart shows;
    // substr gives the whole text when it is shorter.
    const DrawsRead today = reader.ofDay(newest.substr(0, 8));
    // A failure of either read gives the 503 reply rather than a page with missing draws.
    if (latest.failed || today.failed) {
        return storeUnavailable();
    }
    return HttpReply::html(200, renderAdvertPage(latest.value, today.value));
}

HttpAnswer ServiceRoutes::history() const {
    // The usual case: no worker, so the page never queues behind calls that do read the store.
    if (const std::optional<std::vector<StoredDraw>> held = m_feed.reader().heldLatest(kHistoryRows)) {
        return HttpAnswer::now(HttpReply::html(200, renderHistoryPage(*held)));
    }
    // heldLatest gave nothing, so the draws come from the store on a worker.
    return HttpAnswer::onWorker([this] { return historyPage(); });
}

HttpReply ServiceRoutes::historyPage() const {
    const DrawsRead latest = m_feed.reader().latest(kHistoryRows);
    // As on the advertisement page, a failed read gives the 503 reply.
    return latest.failed ? storeUnavailable() : HttpReply::html(200, renderHistoryPage(latest.value));
}

HttpReply ServiceRoutes::health() const {
    // A balancer sends players elsewhere while this replica cannot use its draws.
    return healthReply(m_feed.health().state(), HealthDetail::StatusOnly);
}

HttpReply ServiceRoutes::download(const HttpRequest& request) const {
    // Only the exact offered name after "/download/" is served; with no name offered every
    // download is 404. matches guarantees the path is longer than the prefix, so the substr is in
    // range.
    if (m_offerName.empty() || request.path.substr(kDownloadPath.size()) != m_offerName) {
        return HttpReply::statusOnly(404);
    }
    HttpReply result;
    result.contentType = ContentType::kDownload;
    // The reply shares the one held copy of the file instead of copying its content per request.
    result.sharedBody = m_offerContent;
    // The attachment disposition makes browsers save the file under the offered name.
    result.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + m_offerName + "\"");
    return result;
}

}  // namespace k3
