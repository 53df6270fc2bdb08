// The operator's HTTP side of a fed service, free of any transport: POST /admin/draw stores or
// corrects one draw, GET /admin/draws lists draws with their corrections. Every call needs
// "Authorization: Bearer <token>"; a refused one is answered only after a delay.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace k3 {

class Clock;
class DrawFeed;
class DrawIntake;

struct AdminRequest {
    std::string method;         // "GET", "POST", ...
    std::string target;         // path and query as sent: "/admin/draws?from=20261210001&count=5"
    std::string authorization;  // the Authorization header, empty when there is none
    std::string contentType;    // the Content-Type header
    std::string body;
};

struct AdminReply {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // beyond the content type
    std::chrono::milliseconds delay{0};                        // to wait before replying
};

class AdminEndpoint {
public:
    // Bodies above this size are refused.
    static constexpr size_t kMaxBody = 64 * 1024;
    static constexpr std::chrono::milliseconds kRefusalDelay{500};

    // note receives one line for each stored draw (never the token).
    AdminEndpoint(DrawFeed& feed, DrawIntake& intake, Clock& clock, std::string token,
                  std::function<void(const std::string&)> note = {});

    // Whether the target is one of the endpoint's ("/admin/" and more).
    static bool isAdminTarget(std::string_view target);
    AdminReply answer(const AdminRequest& request);
    // The reply to a request whose body was refused unread for its size.
    static AdminReply tooLarge();

private:
    AdminReply postDraw(const AdminRequest& request);
    AdminReply listDraws(std::string_view query);

    DrawFeed& m_feed;
    DrawIntake& m_intake;
    Clock& m_clock;
    const std::string m_token;
    std::function<void(const std::string&)> m_note;
};

}  // namespace k3
