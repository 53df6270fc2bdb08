// The health check's reply, one form for both sides: the public one says only whether the
// service can use its draws (a balancer needs no more, and a stranger should learn nothing of
// the database's host or role); the operator's side adds the reason.
#pragma once

#include "server/http/http_exchange.h"
#include "server/store/store_health.h"

namespace k3 {

enum class HealthDetail { StatusOnly, WithReason };

// 200 "ok" while the store can be used, else 503 "unavailable", with the reason when asked.
HttpReply healthReply(const StoreHealth::State& state, HealthDetail detail);

}  // namespace k3
