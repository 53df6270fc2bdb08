#include "server/routes/health_reply.h"

namespace k3 {

HttpReply healthReply(const StoreHealth::State& state, HealthDetail detail) {
    HttpReply reply;
    reply.status = state.healthy ? 200 : 503;
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = state.healthy                        ? "ok"
                 : detail == HealthDetail::WithReason ? "unavailable: " + state.reason
                                                      : "unavailable";
    reply.headers.emplace_back("Cache-Control", "no-cache");
    return reply;
}

}  // namespace k3
