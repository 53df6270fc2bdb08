// What the operator's private address answers: GET /metrics for Prometheus, GET /healthz with
// the reason of an unhealthy store, and, when the
// service has an admin token, the admin endpoint for every other path, on a worker (it reads and
// writes the store). Players never reach it: it listens on an address of its own, loopback by
// default, which the shipped nginx site does not forward.
#pragma once

#include "server/http/http_exchange.h"

namespace k3 {

class AdminEndpoint;
class ServiceMetrics;
class StoreHealth;

class AdminRoutes : public RequestHandler {
public:
    // admin: none without an admin token.
    AdminRoutes(AdminEndpoint* admin, const ServiceMetrics& metrics, StoreHealth& health)
        : m_admin(admin), m_metrics(metrics), m_health(health) {}

    HttpAnswer answer(HttpRequest request) override;
    HttpReply refusal(int status, std::string_view target) override;

private:
    AdminEndpoint* m_admin;
    const ServiceMetrics& m_metrics;
    StoreHealth& m_health;
};

}  // namespace k3
