/*
 * Builds the health check's plain-text reply: 200 "ok" when healthy, else 503 "unavailable", with
 * the store's reason appended only for WithReason, always marked no-cache.
 */
#include "server/routes/health_reply.h"

namespace k3 {

HttpReply healthReply(const StoreHealth::State& state, HealthDetail detail) {
    std::string body = state.healthy                        ? "ok"
                       : detail == HealthDetail::WithReason ? "unavailable: " + state.reason
                                                            : "unavailable";
    HttpReply reply = HttpReply::text(state.healthy ? 200 : 503, std::move(body));
    reply.headers.emplace_back("Cache-Control", "no-cache");
    return reply;
}

}  // namespace k3
