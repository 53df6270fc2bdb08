// The operator's admin endpoint of a fed k3drawd without sockets: the token check, the form and
// JSON bodies, the list's query, the draw checks and the store. The first byte picks the method,
// the content type and whether the token is presented; the rest is the query and the body,
// split at the first newline.
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_store.h"
#include "platform/clock.h"
#include "server/admin/admin_endpoint.h"
#include "server/http/transport_limits.h"
#include "server/feed/draw_feed.h"
#include "server/feed/draw_intake.h"
#include "server/feed/draw_schedule.h"
#include "server/feed/random_source.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

using namespace k3;

namespace {

// It starts with a letter no JSON escape ends in: an answer that escapes a form feed the caller
// sent before "uzz-admin-token" as \f would otherwise seem to show "fuzz-admin-token".
constexpr const char* kToken = "k3-fuzz-admin-token";

// A fed service's parts on a fixed clock over a store made once for the whole run and removed
// when it ends.
class FedService {
public:
    FedService() {
        std::string error;
        m_feed =
            std::make_unique<DrawFeed>(m_scratch.store(), m_schedule, m_random, m_clock, DrawOrigin::Feed);
        fuzz::require(m_feed->start(error), "the feed starts");
        m_intake = std::make_unique<DrawIntake>(m_scratch.store(), m_schedule, m_clock);
        m_endpoint = std::make_unique<AdminEndpoint>(*m_feed, *m_intake, m_clock, kToken, kDefaultMaxBody);
    }

    AdminEndpoint& endpoint() { return *m_endpoint; }

private:
    fuzz::ScratchStore m_scratch;
    FakeClock m_clock{0, 0, 1765339500, 8 * 3600};
    SystemRandom m_random;
    DrawSchedule m_schedule{0};
    std::unique_ptr<DrawFeed> m_feed;
    std::unique_ptr<DrawIntake> m_intake;
    std::unique_ptr<AdminEndpoint> m_endpoint;
};

HttpRequest requestOf(uint8_t choice, std::string_view query, std::string_view body) {
    static const char* const kTypes[] = {"application/x-www-form-urlencoded", "application/json",
                                         "application/json; charset=utf-8", "text/plain"};
    HttpRequest request;
    request.method = (choice & 1) != 0 ? "POST" : "GET";
    request.path = (choice & 2) != 0 ? "/admin/draw" : "/admin/draws";
    request.query = std::string(query);
    request.body = std::string(body);
    request.clientAddress = "127.0.0.1";
    request.headers.emplace_back("content-type", kTypes[(choice >> 2) % 4]);
    if ((choice & 0x10) == 0) {
        request.headers.emplace_back("authorization", std::string("Bearer ") + kToken);
    }
    return request;
}

bool isAscendingDice(const std::string& numbers) {
    return numbers.size() == 5 && numbers[1] == ',' && numbers[3] == ',' && numbers[0] >= '1' &&
           numbers[4] <= '6' && numbers[0] <= numbers[2] && numbers[2] <= numbers[4];
}

void checkReply(const HttpRequest& request, const HttpReply& reply) {
    static const std::set<int> statuses = {200, 400, 401, 404, 405, 409, 413, 415, 503};
    fuzz::require(statuses.contains(reply.status), "every answer has a known status");
    // An error may quote what the caller sent, so the token only when the caller wrote it there.
    const bool tokenSent =
        request.query.find(kToken) != std::string::npos || request.body.find(kToken) != std::string::npos;
    fuzz::require(tokenSent || reply.body.find(kToken) == std::string::npos, "no answer shows the token");
    const nlohmann::json body = nlohmann::json::parse(reply.body, nullptr, false);
    fuzz::require(body.is_object(), "every answer is a JSON object");
    if (request.header("authorization").empty()) {
        fuzz::require(reply.status == 401, "a caller without the token is refused");
        return;
    }
    if (reply.status == 200 && request.method == "POST") {
        fuzz::require(body.contains("numbers") && body["numbers"].is_string() &&
                          isAscendingDice(body["numbers"].get<std::string>()),
                      "a stored draw is three dice in ascending order");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static FedService service;
    const auto [query, body] = fuzz::splitOnce(fuzz::asText(data + 1, size - 1), '\n');
    const HttpRequest request = requestOf(data[0], query, body);
    checkReply(request, service.endpoint().answer(request));
    return 0;
}
