// The endpoint checks the token before the path, so a caller without it learns no paths.
#include "server/routes/admin_routes.h"

#include "server/admin/admin_endpoint.h"
#include "server/metrics/service_metrics.h"
#include "server/routes/health_reply.h"

namespace k3 {

// Only /metrics and /healthz are answered here; a non-GET /metrics gets 405, while a non-GET
// /healthz falls through to the admin endpoint like any other path.
HttpAnswer AdminRoutes::answer(HttpRequest request) {
    if (request.path == "/metrics") {
        if (request.method != "GET") {
            return countedAs(RouteLabel::Metrics, HttpAnswer::now(HttpReply::statusOnly(405)));
        }
        // The metrics text is built on a worker, not on the connection's thread.
        return countedAs(RouteLabel::Metrics, HttpAnswer::onWorker([this] {
                             return HttpReply::withBody(200, ContentType::kMetrics, m_metrics.text());
                         }));
    }
    if (request.path == "/healthz" && request.method == "GET") {
        return countedAs(RouteLabel::Health,
                         HttpAnswer::now(healthReply(m_health.state(), HealthDetail::WithReason)));
    }
    // Without an admin token every remaining path is a bare 404, still counted under the admin
    // label.
    if (m_admin == nullptr) return countedAs(RouteLabel::Admin, HttpAnswer::now(HttpReply::statusOnly(404)));
    return countedAs(RouteLabel::Admin,
                     HttpAnswer::onWorker([this, request = std::move(request)] { return m_admin->answer(request); }));
}

HttpReply AdminRoutes::refusal(int status, std::string_view) {
    // Only an oversized body on a service with an admin endpoint gets that endpoint's own reply;
    // every other refusal is the bare status.
    if (status == 413 && m_admin != nullptr) {
        return m_admin->tooLarge();
    }
    return HttpReply::statusOnly(status);
}

}  // namespace k3
