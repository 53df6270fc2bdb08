// The operator's HTTP side of a fed service, free of any transport: POST /admin/draw stores or
// corrects one draw, GET /admin/draws lists draws with their corrections. Every call needs
// "Authorization: Bearer <token>"; a refused one is answered only after a delay, and an address
// that keeps guessing is turned away with 429 for a while.
#pragma once

#include "server/admin/token_guesses.h"
#include "server/http/http_exchange.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace k3 {

class Clock;
class DrawFeed;
class DrawIntake;

class AdminEndpoint {
public:
    static constexpr std::chrono::milliseconds kRefusalDelay{500};
    // Every path of the endpoint starts with this.
    static constexpr std::string_view kPathPrefix = "/admin/";

    // Bodies above maxBody bytes are refused (the transport's own cap, so that one option sets
    // both). note receives one line for each stored draw (never the token). A list the store
    // cannot give, or a draw it cannot take, is answered with 503.
    AdminEndpoint(DrawFeed& feed, DrawIntake& intake, Clock& clock, std::string token, size_t maxBody,
                  std::function<void(const std::string&)> note = {});

    HttpReply answer(const HttpRequest& request);
    // The reply to a request whose body was refused unread for its size.
    HttpReply tooLarge() const;

private:
    // nullopt when the caller may go on, else the refusal.
    std::optional<HttpReply> refuseCaller(const HttpRequest& request);
    HttpReply postDraw(const HttpRequest& request);
    HttpReply listDraws(std::string_view query);

    DrawFeed& m_feed;
    DrawIntake& m_intake;
    Clock& m_clock;  // for the guesses of each minute
    const std::string m_token;
    const size_t m_maxBody;
    TokenGuesses m_guesses;
    std::function<void(const std::string&)> m_note;
};

}  // namespace k3
