// The endpoint checks the token before the path, so a caller without it learns no paths.
#include "server/routes/admin_routes.h"

#include "server/admin/admin_endpoint.h"
#include "server/metrics/service_metrics.h"
#include "server/routes/health_reply.h"

namespace k3 {
namespace {

HttpReply statusOnly(int status) {
    HttpReply reply;
    reply.status = status;
    return reply;
}

}  // namespace

HttpAnswer AdminRoutes::answer(HttpRequest request) {
    if (request.path == "/metrics") {
        if (request.method != "GET") return countedAs(RouteLabel::Metrics, HttpAnswer::now(statusOnly(405)));
        return countedAs(RouteLabel::Metrics, HttpAnswer::onWorker([this] {
                             HttpReply reply;
                             reply.contentType = "text/plain; version=0.0.4; charset=utf-8";
                             reply.body = m_metrics.text();
                             return reply;
                         }));
    }
    if (request.path == "/healthz" && request.method == "GET") {
        return countedAs(RouteLabel::Health,
                         HttpAnswer::now(healthReply(m_health.state(), HealthDetail::WithReason)));
    }
    if (m_admin == nullptr) return countedAs(RouteLabel::Admin, HttpAnswer::now(statusOnly(404)));
    return countedAs(RouteLabel::Admin,
                     HttpAnswer::onWorker([this, request = std::move(request)] { return m_admin->answer(request); }));
}

HttpReply AdminRoutes::refusal(int status, std::string_view) {
    if (status == 413 && m_admin != nullptr) {
        return m_admin->tooLarge();
    }
    return statusOnly(status);
}

}  // namespace k3
