// The endpoint checks the token before the path, so a caller without it learns no paths.
#include "server/routes/admin_routes.h"

#include "server/admin/admin_endpoint.h"

namespace k3 {

HttpAnswer AdminRoutes::answer(HttpRequest request) {
    return HttpAnswer::onWorker([this, request = std::move(request)] { return m_admin.answer(request); });
}

HttpReply AdminRoutes::refusal(int status, std::string_view) {
    if (status == 413) {
        return m_admin.tooLarge();
    }
    HttpReply reply;
    reply.status = status;
    return reply;
}

}  // namespace k3
