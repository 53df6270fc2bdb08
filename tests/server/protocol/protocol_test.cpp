// The protocol endpoint in-process: handshake, calls sealed as the client seals them, and
// every error reply.
#include "server/protocol/protocol_endpoint.h"

#include "tests/support/temp_dir.h"
#include "json/json_object.h"
#include "platform/clock.h"
#include "platform/digest.h"
#include "server/protocol/call_key_registry.h"
#include "server/protocol/call_key_tag.h"
#include "server/feed/draw_feed.h"
#include "server/protocol/draw_functions.h"
#include "server/feed/random_source.h"
#include "server/store/open_store.h"
#include "service/draw_table.h"
#include "service/request_envelope.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace k3 {
namespace {

// Loopback serves as the client's address for handshakes and calls alike. A key is found again
// only under the address it was handed to, as the last test shows.
constexpr const char* kClient = "127.0.0.1";

// Reply holds the three members of a reply envelope as text. That leaves each test to decrypt or
// parse data itself.
struct Reply {
    std::string errcode;
    std::string msg;
    std::string data;
};

// A reply that is not JSON fails the test with its text shown, yet still gives a Reply so the
// caller's own checks run.
Reply readReply(const std::string& text) {
    JsonObject reply;
    EXPECT_TRUE(reply.parse(text)) << text;
    return {reply.get("errcode"), reply.get("msg"), reply.get("data")};
}

class ProtocolTest : public ::testing::Test {
protected:
    // Build order matters: the store is opened in the temporary directory, the feed is built on it
    // and started, and only then are the endpoint's functions made from the started feed. The
    // fixed init text {"drawurl":"x"} is what the init test expects back. The store's open error
    // is not checked here.
    ProtocolTest() {
        std::string error;
        m_store = openDrawStore(m_dir.file("draws.sqlite3"), error);
        m_feed = std::make_unique<DrawFeed>(*m_store, m_schedule, m_random, m_clock);
        EXPECT_TRUE(m_feed->start(error)) << error;
        m_endpoint = std::make_unique<ProtocolEndpoint>(m_keys, m_random, m_clock,
                                                        makeDrawFunctions(*m_feed, R"({"drawurl":"x"})"));
    }

    // The handshake must succeed with errcode 0. Its data decodes to the key, which the next test
    // shows is 16 characters long.
    std::string handshake(const std::string& address = kClient) {
        const Reply reply = readReply(m_endpoint->answer("DATA=GETRAND?1494000000", address));
        EXPECT_EQ(reply.errcode, "0");
        return decodeHandshakeData(reply.data);
    }

    // The raw reply to a call sealed under a fresh key, as the client makes it.
    std::string rawCall(const ServiceRequest& request, const std::string& address = kClient) {
        // The handshake goes out from the same address as the call, since keys are filed by
        // address and a key from elsewhere gets 1001.
        return m_endpoint->answer(callBody(sealRequest(request, handshake(address))), address);
    }

    // Request number 3456 is the number the tests pass to decryptReplyData, because reply data is
    // encrypted under a key that follows from the request.
    Reply call(const std::string& funname, std::vector<std::string> params = {}) {
        return readReply(rawCall({3456, funname, kServiceAppId, std::move(params)}));
    }

    test::TempDir m_dir;
    // The UTC time 04:05 plus the 8 * 3600 second offset puts the local clock at 12:05. That fixes
    // which draws exist and which draw is next.
    FakeClock m_clock{0, 0, *parseDateTimeAsUtc("2026-12-10 04:05:00"), 8 * 3600};
    SystemRandom m_random;
    DrawSchedule m_schedule{0};
    CallKeyRegistry m_keys;
    std::unique_ptr<DrawStore> m_store;
    std::unique_ptr<DrawFeed> m_feed;
    std::unique_ptr<ProtocolEndpoint> m_endpoint;
};

// Two handshakes from one address each give a 16-character key, and the keys differ.
TEST_F(ProtocolTest, HandshakeHandsOutAFreshKeyEachTime) {
    const std::string first = handshake();
    const std::string second = handshake();
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(second.size(), 16u);
    EXPECT_NE(first, second);
}

// The tag read from the head of a sealed call's decoded cipher equals the tag of the key that
// sealed it, whatever the request. A call sealed under another key gives a different tag.
TEST(CallKeyTagTest, ACallsCipherHeadGivesTheTagOfItsKey) {
    const ServiceRequest requests[] = {
        {0, "init", kServiceAppId, {}},
        {9999, "select_draw_date", kServiceAppId, {"令牌", "2026-12-10"}},
    };
    for (const std::string key : {"q7Wm2Rk9AbCdEfGh", "0000000000000000"}) {
        for (const ServiceRequest& request : requests) {
            EXPECT_EQ(tagOfCall(*fromHex(sealRequest(request, key))), tagOfKey(key)) << key;
        }
        EXPECT_NE(tagOfCall(*fromHex(sealRequest(requests[0], "AnotherKey123456"))), tagOfKey(key));
    }
    // A five-byte input gives an empty tag rather than a tag of its own bytes.
    EXPECT_EQ(tagOfCall("short"), "");
}

TEST_F(ProtocolTest, InitDataIsEncryptedUnderTheReplyKeyOfTheRequest) {
    const Reply reply = call("init");
    EXPECT_EQ(reply.errcode, "0");
    // init hands back the endpoint's init text unchanged once decrypted with request number 3456.
    EXPECT_EQ(decryptReplyData(reply.data, 3456), R"({"drawurl":"x"})");
    const Reply wrapped = call("getInit");
    // getInit wraps that same text as a string inside a data member, so its quotes come back
    // escaped.
    EXPECT_EQ(decryptReplyData(wrapped.data, 3456), R"({"data":"{\"drawurl\":\"x\"}"})");
}

TEST_F(ProtocolTest, NewestDrawHasEightFields) {
    const Reply reply = call("newestdraw", {"token"});
    JsonObject data;
    ASSERT_TRUE(data.parse(decryptReplyData(reply.data, 3456)));
    const DrawStatus status = m_feed->status();
    // The data is one string of eight fields joined by "| |". The first five come from the latest
    // draw (extra, period, draw time, numbers, seed). Then follow the lottery name, the next
    // period 20261210023 and its draw time 12:10, the first due after the clock's local 12:05.
    EXPECT_EQ(data.get("data"), status.last.extra + "| |" + status.last.period + "| |" +
                                    status.last.drawTime + "| |" + status.last.numbers + "| |" +
                                    std::to_string(status.last.seed) +
                                    "| |吉林快三| |20261210023| |2026-12-10 12:10:00");
}

TEST_F(ProtocolTest, DrawTableHasTheRawLayoutTheClientCutsRowsFrom) {
    std::string text = rawCall({42, "select_draw", kServiceAppId, {"", "3"}});
    // The outer data member holds a JSON text whose own data member holds the table as a string,
    // hence the escaped quotes at both ends.
    EXPECT_TRUE(text.starts_with(R"({"errcode":"0","msg":"","data":"{\"data\":\")")) << text;
    EXPECT_TRUE(text.ends_with(R"(\"}"})")) << text;
    // extractInnerData cuts the table string out of the reply in place, leaving text for
    // parseDrawTable to split into rows.
    extractInnerData(text);
    DrawTable table;
    ASSERT_TRUE(parseDrawTable(text, table));
    const std::vector<StoredDraw> latest = m_store->latest(3).value;
    ASSERT_EQ(table.size(), 3u);
    // Rows come newest first, in the store's latest order, each with five fields.
    for (size_t i = 0; i < table.size(); ++i) {
        const DrawRecord& r = latest[i].record;
        EXPECT_EQ(table[i], (std::vector<std::string>{r.extra, r.period, r.drawTime, r.numbers,
                                                      std::to_string(r.seed)}));
    }
}

TEST_F(ProtocolTest, DrawsOfADayAndForecastLookups) {
    std::string text = rawCall({42, "select_draw_date", kServiceAppId, {"t", "2026-12-10"}});
    extractInnerData(text);
    DrawTable table;
    ASSERT_TRUE(parseDrawTable(text, table));
    // At local 12:05 the day has 22 draws. The table lists them from 022 down to 001.
    ASSERT_EQ(table.size(), 22u);
    EXPECT_EQ(table.front()[1], "20261210022");
    EXPECT_EQ(table.back()[1], "20261210001");

    const std::string known = m_store->find("20261210005").value->record.numbers;
    // getforecast takes a token, a play name and then any number of periods.
    const Reply forecast = call("getforecast", {"t", "独胆", "20261210005", "20991231001"});
    EXPECT_EQ(forecast.errcode, "0");
    // This data is compared as plain JSON, not decrypted. A held period maps to its numbers, and a
    // period with no draw maps to an empty string.
    EXPECT_EQ(forecast.data, R"({"20261210005":")" + known + R"(","20991231001":""})");
}

// A call is opened once; what needs no store is answered on the transport's own threads and the
// rest is run by workers from the opened call.
TEST_F(ProtocolTest, OnlyCallsThatReadTheStoreAreLeftForLater) {
    struct Case {
        std::string funname;
        std::vector<std::string> params;
        bool atOnce;
    };
    const std::vector<Case> cases = {
        {"init", {}, true},
        {"getInit", {}, true},
        {"newestdraw", {}, true},
        {"no_such_function", {}, true},
        {"select_draw", {"", "5"}, false},
        {"select_draw_date", {"", "2026-12-10"}, false},
        {"getforecast", {"", "", "20261210001"}, false},
    };
    for (const Case& c : cases) {
        const std::string body =
            callBody(sealRequest({3456, c.funname, kServiceAppId, c.params}, handshake()));
        // open reads the body once. readsStore tells whether the reply still needs the store.
        const OpenedCall opened = m_endpoint->open(body, kClient);
        EXPECT_EQ(!opened.readsStore(), c.atOnce) << c.funname;
        const std::string later = m_endpoint->answer(body, kClient);
        // reply() is called here on the test thread even for calls that read the store. The same
        // body then goes to answer, so opening a call does not use up its key.
        EXPECT_EQ(readReply(opened.reply()).errcode, readReply(later).errcode) << c.funname;
        EXPECT_EQ(readReply(later).errcode, c.funname == "no_such_function" ? "1004" : "0") << c.funname;
    }
    // A handshake is opened without any store read too.
    const OpenedCall key = m_endpoint->open("DATA=GETRAND?1494000000", kClient);
    ASSERT_FALSE(key.readsStore());
    EXPECT_EQ(readReply(key.reply()).errcode, "0");
    // Refusals need no store either.
    for (const std::string body : {"DATA=nothing", "", "DATA=GETRAND"}) {
        // Refusals from open must match answer's reply byte for byte.
        const OpenedCall refused = m_endpoint->open(body, kClient);
        EXPECT_FALSE(refused.readsStore()) << body;
        EXPECT_EQ(refused.reply(), m_endpoint->answer(body, kClient)) << body;
    }
}

TEST_F(ProtocolTest, ErrorsOfBodiesThatAreNoCalls) {
    const std::string key = handshake();
    const std::string sealed = sealRequest({1, "init", kServiceAppId, {}}, key);
    // A bad prefix, an empty body or a handshake without digits is 1002. Text that is not hex, a
    // cipher one digit short, or one sealed under another key is 1001. A cipher four digits short
    // is 1002. A properly encrypted plaintext that is not JSON, has a bad percent escape or
    // carries rand as a number is also 1002. Every error has empty data.
    const struct {
        std::string body;
        const char* errcode;
        const char* msg;
    } cases[] = {
        {"", "1002", "请求格式错误"},
        {"hello", "1002", "请求格式错误"},
        {"DATA=GETRAND?now", "1002", "请求格式错误"},
        {"DATA=not hex at all", "1001", "请求无法解密"},
        {"DATA=" + sealed.substr(0, sealed.size() - 1), "1001", "请求无法解密"},
        {"DATA=" + sealed.substr(0, sealed.size() - 4), "1002", "请求格式错误"},
        {"DATA=" + sealRequest({1, "init", kServiceAppId, {}}, "AnotherKey123456"), "1001", "请求无法解密"},
        {"DATA=" + encryptRequest(urlEscape("not json"), key), "1002", "请求格式错误"},
        {"DATA=" + encryptRequest("%zz", key), "1002", "请求格式错误"},
        {"DATA=" + encryptRequest(urlEscape(R"({"rand":1,"funname":"init","appid":"2113","param":[]})"), key),
         "1002", "请求格式错误"},
    };
    for (const auto& c : cases) {
        const Reply reply = readReply(m_endpoint->answer(c.body, kClient));
        EXPECT_EQ(reply.errcode, c.errcode) << c.body;
        EXPECT_EQ(reply.msg, c.msg) << c.body;
        EXPECT_EQ(reply.data, "") << c.body;
    }
    // The key is still good for its own call.
    EXPECT_EQ(readReply(m_endpoint->answer("DATA=" + sealed, kClient)).errcode, "0");
}

// An app number other than kServiceAppId is 1003, and an unknown or empty function name is 1004. A
// select_draw count that is missing, 0, 501, overflowing, negative, trailing letters or empty is
// 1005. A date with month 13, 30 February, a word or no date is 1005, and so is getforecast with
// only a token.
TEST_F(ProtocolTest, ErrorsOfCallsThatAreRefused) {
    const struct {
        ServiceRequest request;
        const char* errcode;
    } cases[] = {
        {{1, "init", 2114, {}}, "1003"},
        {{1, "drawlist", kServiceAppId, {}}, "1004"},
        {{1, "", kServiceAppId, {}}, "1004"},
        {{1, "select_draw", kServiceAppId, {"t"}}, "1005"},
        {{1, "select_draw", kServiceAppId, {"t", "0"}}, "1005"},
        {{1, "select_draw", kServiceAppId, {"t", "501"}}, "1005"},
        {{1, "select_draw", kServiceAppId, {"t", "99999999999999999999"}}, "1005"},
        {{1, "select_draw", kServiceAppId, {"t", "-5"}}, "1005"},
        {{1, "select_draw", kServiceAppId, {"t", "50x"}}, "1005"},
        {{1, "select_draw", kServiceAppId, {"t", ""}}, "1005"},
        {{1, "select_draw_date", kServiceAppId, {"t", "2026-13-01"}}, "1005"},
        {{1, "select_draw_date", kServiceAppId, {"t", "2026-2-30"}}, "1005"},
        {{1, "select_draw_date", kServiceAppId, {"t", "yesterday"}}, "1005"},
        {{1, "select_draw_date", kServiceAppId, {"t"}}, "1005"},
        {{1, "getforecast", kServiceAppId, {"t"}}, "1005"},
    };
    // messages.at would throw for a code missing from this map, so every case above must use one
    // of these three codes.
    const std::map<std::string, std::string> messages = {
        {"1003", "应用编号无效"}, {"1004", "未知接口"}, {"1005", "参数错误"}};
    for (const auto& c : cases) {
        const Reply reply = readReply(rawCall(c.request));
        EXPECT_EQ(reply.errcode, c.errcode) << c.request.funname;
        EXPECT_EQ(reply.msg, messages.at(c.errcode)) << c.request.funname;
    }
    // 500 is the largest count taken, and dates need not be zero-padded.
    EXPECT_EQ(call("select_draw", {"t", "500"}).errcode, "0");
    EXPECT_EQ(call("select_draw_date", {"t", "2026-1-2"}).errcode, "0");
}

TEST_F(ProtocolTest, DamagedCallsAlwaysGetAnEnvelope) {
    const std::set<std::string> codes = {"0", "1001", "1002", "1003", "1004", "1005"};
    // The fixed seed makes the same 2000 damaged bodies every run. All are cut from one call
    // sealed under one key, and some may still be valid calls, hence 0 among the codes.
    std::mt19937 random(20261210);
    const std::string key = handshake();
    const std::string sealed = callBody(sealRequest({1, "select_draw", kServiceAppId, {"t", "5"}}, key));
    for (int round = 0; round < 2000; ++round) {
        std::string body = sealed;
        switch (round % 4) {
            case 0:  // a flipped byte
                // XOR with a value from 1 to 255 always changes the byte, and the prefix may be
                // hit too.
                body[random() % body.size()] ^= static_cast<char>(1 + random() % 255);
                break;
            case 1:  // cut short
                // The new length runs from 0 to size - 1, so the body is always shorter and may
                // lose part of "DATA=".
                body.resize(random() % body.size());
                break;
            case 2:  // a hex digit changed, so the text stays hexadecimal
                // Positions start at 5 to keep the "DATA=" prefix. The new digit may equal the old
                // one.
                body[5 + random() % (body.size() - 5)] = "0123456789ABCDEF"[random() % 16];
                break;
            default:  // noise
                // The noise runs to at most 199 bytes after the prefix, zero bytes included.
                body = "DATA=" + std::string(random() % 200, '\0');
                for (size_t i = 5; i < body.size(); ++i) {
                    body[i] = static_cast<char>(random());
                }
        }
        const Reply reply = readReply(m_endpoint->answer(body, kClient));
        // Each damaged body must still give a parseable envelope with a known code.
        EXPECT_TRUE(codes.contains(reply.errcode)) << reply.errcode;
    }
}

// A request nested deeper than the JSON reader takes is no request, whichever member holds the
// depth: the reader must not write it back out, which would recurse once per level.
TEST_F(ProtocolTest, RequestsNestedTooDeepAreMalformed) {
    // Both requests are otherwise well formed. Only the depth of param, or of an extra member,
    // makes them malformed.
    const std::string deep = std::string(8164, '[') + std::string(8164, ']');
    const std::string requests[] = {
        R"({"rand":"7","funname":"init","appid":"2113","param":)" + deep + "}",
        R"({"rand":"7","funname":"init","appid":"2113","param":null,"x":)" + deep + "}",
    };
    for (const std::string& json : requests) {
        // encryptRequest over the escaped JSON stands in for sealRequest, which would build its
        // own well-formed JSON.
        const std::string body = callBody(encryptRequest(urlEscape(json), handshake()));
        EXPECT_EQ(readReply(m_endpoint->answer(body, kClient)).errcode, "1002") << json.substr(0, 60);
    }
}

TEST_F(ProtocolTest, AKeyServesOnlyItsAddressAndOnlyForTwoMinutes) {
    const std::string key = handshake("10.0.0.1");
    const std::string body = callBody(sealRequest({1, "init", kServiceAppId, {}}, key));
    // From another address the key is not found, which is 1001. That failed try does not spend it.
    EXPECT_EQ(readReply(m_endpoint->answer(body, "10.0.0.2")).errcode, "1001");
    // One second before the key's lifetime ends it still works. At exactly kLifetimeSeconds it is
    // refused.
    m_clock.advance(CallKeyRegistry::kLifetimeSeconds - 1);
    EXPECT_EQ(readReply(m_endpoint->answer(body, "10.0.0.1")).errcode, "0");
    m_clock.advance(1);
    EXPECT_EQ(readReply(m_endpoint->answer(body, "10.0.0.1")).errcode, "1001");
}

}  // namespace
}  // namespace k3
