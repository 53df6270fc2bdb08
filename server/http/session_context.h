// What the sessions of one server share: the request sessions and the stream sessions they
// hand their connections to.
#pragma once

#include "server/http/connection_limiter.h"
#include "server/http/http_exchange.h"
#include "server/http/session_registry.h"
#include "server/http/transport_limits.h"
#include "server/metrics/request_figures.h"

#include <boost/asio/thread_pool.hpp>

#include <atomic>

namespace k3 {

struct SessionContext {
    const TransportLimits& limits;
    RequestHandler& handler;
    SessionRegistry& registry;
    boost::asio::thread_pool& workers;  // for requests that may wait on the disk
    const std::atomic<bool>& stopping;
    ConnectionLimiter* streams;  // the cap on event streams; none where no stream is served
    RequestFigures& figures;     // counts each request answered
};

}  // namespace k3
