// k3drawd's handling of a POST body without sockets: classification, key search, decryption,
// request reading, dispatch to the real draw functions and the reply. The first byte picks what
// the rest is: a raw body, an escaped request text encrypted under a key just handed out, or a
// request JSON escaped and encrypted as the client does it.
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_store.h"
#include "json/json_object.h"
#include "platform/clock.h"
#include "server/protocol/call_key_registry.h"
#include "server/feed/draw_feed.h"
#include "server/protocol/draw_functions.h"
#include "server/feed/draw_schedule.h"
#include "server/protocol/protocol_endpoint.h"
#include "server/feed/random_source.h"
#include "service/request_envelope.h"

#include <memory>
#include <set>
#include <string>

using namespace k3;

namespace {

constexpr const char* kClient = "127.0.0.1";

// The same bytes on every run, so that a finding reproduces.
class CountingRandom final : public RandomSource {
public:
    void fill(std::span<unsigned char> bytes) override {
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(m_next++ * 131 + 17);
        }
    }

private:
    unsigned m_next = 0;
};

// A store with the start-up draws, made once for the whole run and removed when it ends.
class DrawService {
public:
    DrawService() {
        std::string error;
        m_feed = std::make_unique<DrawFeed>(m_scratch.store(), m_schedule, m_random, m_clock);
        fuzz::require(m_feed->start(error), "the feed starts");
        m_functions = makeDrawFunctions(*m_feed, R"({"drawurl":"http://127.0.0.1:19200/"})");
    }

    FakeClock& clock() { return m_clock; }
    const CallFunctions& functions() const { return m_functions; }

private:
    fuzz::ScratchStore m_scratch;
    FakeClock m_clock{0, 0, 1765339500, 8 * 3600};
    CountingRandom m_random;
    DrawSchedule m_schedule{0};
    std::unique_ptr<DrawFeed> m_feed;
    CallFunctions m_functions;
};

std::string handshakeKey(ProtocolEndpoint& endpoint) {
    JsonReply reply;
    fuzz::require(reply.parse(endpoint.answer("DATA=GETRAND?1494000000", kClient)),
                  "the handshake answers JSON");
    return decodeHandshakeData(reply.get("data"));
}

void checkReply(const std::string& text) {
    static const std::set<std::string> codes = {"0", "1001", "1002", "1003", "1004", "1005"};
    JsonReply reply;
    fuzz::require(reply.parse(text), "every answer is JSON");
    fuzz::require(codes.contains(reply.errorCode()), "every answer has a known error code");
    fuzz::require(reply.errorCode() == "0" || reply.get("data").empty(), "an error carries no data");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static DrawService service;
    CallKeyRegistry keys;
    CountingRandom random;
    ProtocolEndpoint endpoint(keys, random, service.clock(), service.functions());
    const std::string_view rest = fuzz::asText(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            checkReply(endpoint.answer(rest, kClient));
            break;
        case 1:
            checkReply(endpoint.answer(callBody(encryptRequest(rest, handshakeKey(endpoint))), kClient));
            break;
        default:
            checkReply(
                endpoint.answer(callBody(encryptRequest(urlEscape(rest), handshakeKey(endpoint))), kClient));
    }
    return 0;
}
