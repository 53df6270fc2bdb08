// The HTTP side of the draw service: the routes of the service (with the admin endpoint when
// enabled) on the event-driven transport, with limits against oversized, slow and too many requests.
#pragma once

#include "server/http/http_server.h"
#include "server/protocol/init_data.h"
#include "server/routes/service_routes.h"
#include "server/http/transport_limits.h"

#include <optional>
#include <string>

namespace k3 {

class AdminEndpoint;
class CallKeyRegistry;
class Clock;
class DrawFeed;
class DrawStore;
class RandomSource;

class DrawServer {
public:
    DrawServer(DrawStore& store, DrawFeed& feed, CallKeyRegistry& keys, RandomSource& random, Clock& clock,
               const TransportLimits& limits);
    DrawServer(const DrawServer&) = delete;
    DrawServer& operator=(const DrawServer&) = delete;

    // The port bound (a free one for port 0), or nullopt when the address cannot be used.
    std::optional<int> bind(const std::string& host, int port);
    // Serves the admin endpoint too; before serve().
    void enableAdmin(AdminEndpoint& admin) { m_admin = &admin; }
    // Serves the bound address until stop(); init holds the public address and the offer.
    void serve(const InitSettings& init, OfferedFile offer);
    // From any thread, also before serve(): requests under way are answered, then serve() returns.
    void stop();

private:
    DrawStore& m_store;
    DrawFeed& m_feed;
    CallKeyRegistry& m_keys;
    RandomSource& m_random;
    Clock& m_clock;
    HttpServer m_http;
    AdminEndpoint* m_admin = nullptr;
};

}  // namespace k3
