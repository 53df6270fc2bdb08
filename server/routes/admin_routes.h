// What the operator's private address answers: the admin endpoint, whatever the path, on a
// worker (it reads and writes the store). Players never reach it: it listens on an address of
// its own, loopback by default, which the shipped nginx site does not forward.
#pragma once

#include "server/http/http_exchange.h"

namespace k3 {

class AdminEndpoint;

class AdminRoutes : public RequestHandler {
public:
    explicit AdminRoutes(AdminEndpoint& admin) : m_admin(admin) {}

    HttpAnswer answer(HttpRequest request) override;
    HttpReply refusal(int status, std::string_view target) override;

private:
    AdminEndpoint& m_admin;
};

}  // namespace k3
