// The operator's HTTP side of a fed service, free of any transport: POST /admin/draw stores or
// corrects one draw, GET /admin/draws lists draws with their corrections. Every call needs
// "Authorization: Bearer <token>"; a refused one is answered only after a delay.
#pragma once

#include "server/http/http_exchange.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace k3 {

class DrawFeed;
class DrawIntake;

class AdminEndpoint {
public:
    // Bodies above this size are refused.
    static constexpr size_t kMaxBody = 64 * 1024;
    static constexpr std::chrono::milliseconds kRefusalDelay{500};
    // Every path of the endpoint starts with this.
    static constexpr std::string_view kPathPrefix = "/admin/";

    // note receives one line for each stored draw (never the token).
    AdminEndpoint(DrawFeed& feed, DrawIntake& intake, std::string token,
                  std::function<void(const std::string&)> note = {});

    HttpReply answer(const HttpRequest& request);
    // The reply to a request whose body was refused unread for its size.
    static HttpReply tooLarge();

private:
    HttpReply postDraw(const HttpRequest& request);
    HttpReply listDraws(std::string_view query);

    DrawFeed& m_feed;
    DrawIntake& m_intake;
    const std::string m_token;
    std::function<void(const std::string&)> m_note;
};

}  // namespace k3
