// The protocol endpoint and the routes are made when serving starts, once the public address
// is known.
#include "server/app/draw_server.h"

#include "server/protocol/draw_functions.h"
#include "server/protocol/protocol_endpoint.h"
#include "server/store/draw_store.h"

namespace k3 {

DrawServer::DrawServer(DrawStore& store, DrawFeed& feed, CallKeyRegistry& keys, RandomSource& random,
                       Clock& clock, const TransportLimits& limits)
    : m_store(store),
      m_feed(feed), m_keys(keys), m_random(random), m_clock(clock), m_http(limits) {}

std::optional<int> DrawServer::bind(const std::string& host, int port) { return m_http.bind(host, port); }

std::optional<int> DrawServer::bindAdmin(const std::string& host, int port, AdminEndpoint& admin) {
    m_adminRoutes.emplace(admin);
    return m_http.bindOther(host, port, *m_adminRoutes);
}

void DrawServer::serve(const InitSettings& init, OfferedFile offer) {
    ProtocolEndpoint endpoint(m_keys, m_random, m_clock, makeDrawFunctions(m_store, m_feed, buildInitData(init)));
    ServiceRoutes routes(m_store, m_feed, endpoint, std::move(offer));
    m_http.run(routes, [this] { m_store.abandon(); });
}

void DrawServer::stop() { m_http.stop(); }

}  // namespace k3
