// The HTTP side of the draw service: the routes of the service on the event-driven transport,
// with limits against oversized, slow and too many requests, and the admin endpoint when enabled
// on an address of its own.
#pragma once

#include "server/http/http_server.h"
#include "server/protocol/init_data.h"
#include "server/routes/service_routes.h"
#include "server/http/transport_limits.h"
#include "server/routes/admin_routes.h"

#include <optional>
#include <string>

namespace k3 {

class CallKeyRegistry;
class Clock;
class DrawFeed;
class DrawStore;
class PageFeed;
class RandomSource;
class ServiceMetrics;

class DrawServer {
public:
    // metrics counts the connections and requests, and is served to Prometheus on the admin address.
    DrawServer(DrawStore& store, DrawFeed& feed, CallKeyRegistry& keys, RandomSource& random, Clock& clock,
               const TransportLimits& limits, ServiceMetrics& metrics);
    DrawServer(const DrawServer&) = delete;
    DrawServer& operator=(const DrawServer&) = delete;

    // The port bound (a free one for port 0), or the reason the address cannot be used.
    BoundPort bind(const std::string& host, int port);
    // Serves the metrics, and the admin endpoint when there is one, on an address of its own;
    // after bind(), before serve(). The port bound, or the reason the address cannot be used.
    BoundPort bindAdmin(const std::string& host, int port, AdminEndpoint* admin);
    // Serves the bound address until stop(); init holds the public address and the offer, page
    // the snapshot and events of the page for browsers. When serving ends the store is
    // abandoned: what still waits on it gives up.
    void serve(const InitSettings& init, OfferedFile offer, PageFeed& page);
    // From any thread, also before serve(): requests under way are answered, then serve() returns.
    void stop();

private:
    DrawStore& m_store;
    DrawFeed& m_feed;
    CallKeyRegistry& m_keys;
    RandomSource& m_random;
    Clock& m_clock;
    ServiceMetrics& m_metrics;
    HttpServer m_http;
    std::optional<AdminRoutes> m_adminRoutes;
};

}  // namespace k3
