// Header names are compared without regard to case, as HTTP wants.
#include "server/http/http_exchange.h"

#include <algorithm>
#include <cctype>

namespace k3 {
namespace {

// ranges::equal also requires equal lengths. Characters go through unsigned char before tolower,
// since a negative char is undefined there.
bool sameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

// A linear scan that returns the first match. A missing header and an empty-valued one both give
// an empty view, which points into this request and lives as long as it does.
std::string_view HttpRequest::header(std::string_view name) const {
    const auto found =
        std::ranges::find_if(headers, [&](const auto& header) { return sameName(header.first, name); });
    return found == headers.end() ? std::string_view() : std::string_view(found->second);
}

HttpReply HttpReply::statusOnly(int status) {
    HttpReply reply;
    reply.status = status;
    return reply;
}

// Starts from statusOnly, so the other fields keep their defaults.
HttpReply HttpReply::withBody(int status, std::string_view contentType, std::string body) {
    HttpReply reply = statusOnly(status);
    reply.contentType = contentType;
    reply.body = std::move(body);
    return reply;
}

HttpReply HttpReply::json(int status, std::string body) {
    return withBody(status, ContentType::kJson, std::move(body));
}

HttpReply HttpReply::text(int status, std::string body) {
    return withBody(status, ContentType::kText, std::move(body));
}

HttpReply HttpReply::html(int status, std::string body) {
    return withBody(status, ContentType::kHtml, std::move(body));
}

// A ready reply is labelled at once. Deferred work is wrapped so that the label lands on the reply
// it makes later on the worker, and the result is always an onWorker answer.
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
