// Header names are compared without regard to case, as HTTP wants.
#include "server/http/http_exchange.h"

#include <algorithm>
#include <cctype>

namespace k3 {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::string_view HttpRequest::header(std::string_view name) const {
    const auto found =
        std::ranges::find_if(headers, [&](const auto& header) { return sameName(header.first, name); });
    return found == headers.end() ? std::string_view() : std::string_view(found->second);
}

HttpAnswer countedAs(RouteLabel route, HttpAnswer answer) {
    if (answer.reply) {
        answer.reply->route = route;
        return answer;
    }
    return HttpAnswer::onWorker([route, work = std::move(answer.later)] {
        HttpReply reply = work();
        reply.route = route;
        return reply;
    });
}

}  // namespace k3
