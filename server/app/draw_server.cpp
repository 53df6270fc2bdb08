// The protocol endpoint and the routes are made when serving starts, once the public address
// is known.
#include "server/app/draw_server.h"

#include "server/feed/draw_feed.h"
#include "server/protocol/draw_functions.h"
#include "server/protocol/protocol_endpoint.h"
#include "server/store/draw_store.h"
#include "server/web/page_routes.h"

namespace k3 {

// The constructor only keeps the references and builds the transport with the limits and metrics.
// Nothing listens until bind(), and nothing is answered until serve().
DrawServer::DrawServer(DrawStore& store, DrawFeed& feed, CallKeyRegistry& keys, RandomSource& random,
                       Clock& clock, const TransportLimits& limits, ServiceMetrics& metrics)
    : m_store(store),
      m_feed(feed),
      m_keys(keys),
      m_random(random),
      m_clock(clock),
      m_metrics(metrics),
      m_http(limits, metrics) {}

BoundPort DrawServer::bind(const std::string& host, int port) { return m_http.bind(host, port); }

BoundPort DrawServer::bindAdmin(const std::string& host, int port, AdminEndpoint* admin) {
    // The routes are held in m_adminRoutes so that they outlast this call while the transport
    // serves them. admin may be nullptr, as when only the metrics address is wanted.
    m_adminRoutes.emplace(admin, m_metrics, m_feed.health());
    return m_http.bindOther(host, port, *m_adminRoutes);
}

void DrawServer::serve(const InitSettings& init, OfferedFile offer, PageFeed& page) {
    // The endpoint and routes live only for this call: run() blocks until stop(). Its callback
    // abandons the store once serving ends.
    ProtocolEndpoint endpoint(m_keys, m_random, m_clock, makeDrawFunctions(m_feed, buildInitData(init)));
    PageRoutes pageRoutes(page);
    ServiceRoutes routes(m_feed, endpoint, pageRoutes, std::move(offer));
    m_http.run(routes, [this] { m_store.abandon(); });
}

void DrawServer::stop() { m_http.stop(); }

}  // namespace k3
