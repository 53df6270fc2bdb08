// k3drawd's HTTP transport as a process on loopback: time and size limits, caps on connections,
// slow and silent clients, pipelines and a stop with a request under way.
#include "json/json_object.h"
#include "server/http/open_files.h"
#include "service/protocol_constants.h"
#include "service/request_envelope.h"
#include "tests/server/support/raw_connection.h"
#include "tests/support/drawd_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace k3 {
namespace {

using namespace std::chrono_literals;
using test::DrawdProcess;
using test::fetch;
using test::RawConnection;
using Clock = std::chrono::steady_clock;

// Only reached when something is wrong; the bounds of the waits, not of the behaviour.
constexpr auto kWait = 10s;

bool isOk(const std::string& reply) { return reply.starts_with("HTTP/1.1 200 OK\r\n"); }

// The elapsed time since begin.
std::chrono::milliseconds since(Clock::time_point begin) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin);
}

std::string postHeader(size_t contentLength) {
    return "POST /draw HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           std::to_string(contentLength) + "\r\n\r\n";
}

class K3drawdTransportTest : public ::testing::Test {
protected:
    void start(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.end(), {"--db", m_dir.file("draws.sqlite3")});
        m_service = std::make_unique<DrawdProcess>(arguments);
        ASSERT_TRUE(m_service->isRunning()) << m_service->error();
    }
    int port() const { return m_service->port(); }

    test::TempDir m_dir;
    std::unique_ptr<DrawdProcess> m_service;
};

TEST_F(K3drawdTransportTest, AHalfRequestIsAnswered408AfterTheRequestTimeWhileOthersAreServed) {
    ASSERT_NO_FATAL_FAILURE(start({"--request-timeout", "1"}));
    std::vector<RawConnection> halves;
    for (const char* half : {"POST /draw HTTP/1.1\r\nHost: a\r\nContent-Length: 100\r\n\r\nDATA=",
                             "GET /newphase HTTP/1.1\r\nHost: a\r\nX-Never: ending"}) {
        halves.emplace_back(port());
        ASSERT_TRUE(halves.back().send(half));
    }
    const auto begin = Clock::now();
    EXPECT_TRUE(isOk(fetch(port(), "/newphase", kWait)));
    for (RawConnection& half : halves) {
        const std::string reply = half.readUntilClosed(kWait);
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 408 ")) << reply;
        EXPECT_TRUE(half.closed());
    }
    EXPECT_GE(since(begin), 900ms);  // not before its time
}

TEST_F(K3drawdTransportTest, AnIdleConnectionIsClosedAfterTheIdleTime) {
    ASSERT_NO_FATAL_FAILURE(start({"--idle-timeout", "1"}));
    RawConnection silent(port());
    RawConnection keptAlive(port());
    ASSERT_TRUE(keptAlive.send("GET /newphase HTTP/1.1\r\nHost: a\r\n\r\n"));
    EXPECT_TRUE(isOk(keptAlive.readUntil("\r\n\r\n", kWait)));
    EXPECT_EQ(silent.readUntilClosed(kWait), "");
    EXPECT_TRUE(silent.closed());
    keptAlive.readUntilClosed(kWait);
    EXPECT_TRUE(keptAlive.closed());
}

TEST_F(K3drawdTransportTest, AThousandSlowConnectionsDoNotDelayAProbe) {
    constexpr size_t kSlow = 1000;
    // The test holds both ends' worth of files of its own connections.
    ASSERT_GE(raiseOpenFilesLimit(), kSlow + 100) << "the open-files limit is too low for this test";
    ASSERT_NO_FATAL_FAILURE(start());
    std::vector<RawConnection> slow;
    for (size_t i = 0; i < kSlow; ++i) {
        slow.emplace_back(port());
        ASSERT_TRUE(slow.back().send("GET /newphase HTTP/1.1\r\nHost:")) << i;
    }
    const auto begin = Clock::now();
    const std::string reply = fetch(port(), "/newphase", kWait);
    const auto took = since(begin);
    EXPECT_TRUE(isOk(reply)) << reply;
    // Generous: only a stall would reach it (the benchmark measures the real figure).
    EXPECT_LT(took, 3s);
    // The slow ones are still held, not dropped to make room.
    EXPECT_EQ(slow.front().readUntil("HTTP", 100ms), "");
    EXPECT_FALSE(slow.front().closed());
}

TEST_F(K3drawdTransportTest, AnAddressOverItsCapIsRefusedWhileAnotherIsServed) {
    ASSERT_NO_FATAL_FAILURE(start({"--max-per-address", "3"}));
    std::vector<RawConnection> held;
    for (int i = 0; i < 3; ++i) {
        held.emplace_back(port());
        ASSERT_TRUE(held.back().send("GET /nothing HTTP/1.1\r\nHost: a\r\n\r\n"));
        ASSERT_NE(held.back().readUntil("\r\n\r\n", kWait).find("404"), std::string::npos);
    }
    RawConnection refused(port());
    refused.send(test::getRequest("/newphase"));
    EXPECT_EQ(refused.readUntilClosed(kWait), "");
    EXPECT_TRUE(refused.closed());
    EXPECT_TRUE(isOk(fetch(port(), "/newphase", kWait, "127.0.0.2")));

    // A place given back is taken again.
    held.pop_back();
    bool servedAgain = false;
    for (int attempt = 0; attempt < 50 && !servedAgain; ++attempt) {
        servedAgain = isOk(fetch(port(), "/newphase", kWait));
        if (!servedAgain) {
            std::this_thread::sleep_for(100ms);
        }
    }
    EXPECT_TRUE(servedAgain);
}

// The reply to a protocol POST sent from the loopback address from with extra header lines.
JsonReply protocolCall(int port, const std::string& from, const std::string& body,
                       const std::string& headers) {
    RawConnection connection(port, from);
    connection.send("POST /draw HTTP/1.1\r\nHost: a\r\nConnection: close\r\n" + headers +
                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body);
    const std::string reply = connection.readUntilClosed(kWait);
    const size_t bodyStart = reply.find("\r\n\r\n");
    JsonReply json;
    EXPECT_TRUE(bodyStart != std::string::npos && json.parse(reply.substr(bodyStart + 4))) << reply;
    return json;
}

// A key handed out to whoever the service takes the sender to be.
std::string handshake(int port, const std::string& from, const std::string& headers) {
    return decodeHandshakeData(protocolCall(port, from, handshakeBody(1494000000), headers).get("data"));
}

// The error code of a "newestdraw" call sealed with key.
std::string newestDrawCall(int port, const std::string& from, const std::string& key,
                           const std::string& headers) {
    return protocolCall(port, from, callBody(sealRequest({1234, "newestdraw", kServiceAppId, {}}, key)),
                        headers)
        .errorCode();
}

TEST_F(K3drawdTransportTest, BehindATrustedProxyEachClientHasItsOwnKeysAndThereIsNoCap) {
    ASSERT_NO_FATAL_FAILURE(start({"--trusted-proxy", "127.0.0.1", "--max-per-address", "2"}));
    const std::string playerA = "X-Real-IP: 203.0.113.7\r\n";
    const std::string playerB = "X-Forwarded-For: 10.1.1.1, 198.51.100.9\r\n";
    const std::string keyOfA = handshake(port(), "127.0.0.1", playerA);
    ASSERT_FALSE(keyOfA.empty());
    EXPECT_EQ(newestDrawCall(port(), "127.0.0.1", keyOfA, playerA), "0");
    EXPECT_EQ(newestDrawCall(port(), "127.0.0.1", keyOfA, playerB), "1001");
    const std::string keyOfB = handshake(port(), "127.0.0.1", playerB);
    EXPECT_EQ(newestDrawCall(port(), "127.0.0.1", keyOfB, playerB), "0");

    // From anyone else the headers say nothing: the key stays with the connection's address.
    const std::string keyOfOther = handshake(port(), "127.0.0.2", playerA);
    EXPECT_EQ(newestDrawCall(port(), "127.0.0.2", keyOfOther, playerB), "0");
    EXPECT_EQ(newestDrawCall(port(), "127.0.0.1", keyOfOther, playerA), "1001");

    // The proxy holds more connections than one address may; the others keep their cap.
    std::vector<RawConnection> held;
    for (int i = 0; i < 4; ++i) {
        held.emplace_back(port(), "127.0.0.1");
        ASSERT_TRUE(held.back().send("GET /nothing HTTP/1.1\r\nHost: a\r\n\r\n"));
        ASSERT_NE(held.back().readUntil("\r\n\r\n", kWait).find("404"), std::string::npos) << i;
    }
    for (int i = 0; i < 2; ++i) {
        held.emplace_back(port(), "127.0.0.3");
        ASSERT_TRUE(held.back().send("GET /nothing HTTP/1.1\r\nHost: a\r\n\r\n"));
        ASSERT_NE(held.back().readUntil("\r\n\r\n", kWait).find("404"), std::string::npos) << i;
    }
    RawConnection refused(port(), "127.0.0.3");
    refused.send(test::getRequest("/newphase"));
    EXPECT_EQ(refused.readUntilClosed(kWait), "");
}

TEST_F(K3drawdTransportTest, OversizedHeadersAndBodiesAreRefused) {
    ASSERT_NO_FATAL_FAILURE(start());
    RawConnection longHeader(port());
    longHeader.send("GET /newphase HTTP/1.1\r\nX-Pad: " + std::string(8192, 'p') + "\r\n\r\n");
    EXPECT_TRUE(longHeader.readUntilClosed(kWait).starts_with("HTTP/1.1 431 "));

    // Refused on its announced length, before a byte of it is sent.
    RawConnection longBody(port());
    longBody.send(postHeader(64 * 1024 + 1));
    const std::string refusal = longBody.readUntilClosed(kWait);
    EXPECT_TRUE(refusal.starts_with("HTTP/1.1 413 ")) << refusal;
    EXPECT_NE(refusal.find(R"({"errcode":"1002")"), std::string::npos) << refusal;
    EXPECT_TRUE(longBody.closed());

    // Exactly the limit is read whole and answered by the protocol: an odd number of cipher
    // digits does not decrypt.
    RawConnection fullBody(port());
    fullBody.send(postHeader(64 * 1024) + "DATA=" + std::string(64 * 1024 - 5, 'A'));
    const std::string answer = fullBody.readUntil(R"("data":""})", kWait);
    EXPECT_TRUE(isOk(answer)) << answer;
    EXPECT_NE(answer.find(R"({"errcode":"1001")"), std::string::npos) << answer;
}

TEST_F(K3drawdTransportTest, PipelinedRequestsAreAnsweredInOrderUntilOneIsBroken) {
    ASSERT_NO_FATAL_FAILURE(start());
    RawConnection pipeline(port());
    // The second POST says 5 bytes and sends more; what follows is no request.
    pipeline.send("GET /newphase HTTP/1.1\r\nHost: a\r\n\r\n" + postHeader(23) + "DATA=GETRAND?1494000000" +
                  postHeader(5) + "DATA=GETRAND?1");
    const std::string replies = pipeline.readUntilClosed(kWait);
    const size_t first = replies.find("HTTP/1.1 200 OK");
    const size_t second = replies.find(R"({"errcode":"0")");
    const size_t third = replies.find(R"({"errcode":"1002")");
    const size_t broken = replies.find("HTTP/1.1 400 ");
    EXPECT_EQ(first, 0u) << replies;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_LT(third, broken);
    EXPECT_NE(broken, std::string::npos) << replies;
    EXPECT_TRUE(pipeline.closed());
}

TEST_F(K3drawdTransportTest, AClientThatReadsNothingBackHoldsUpNoOne) {
    ASSERT_NO_FATAL_FAILURE(start({"--request-timeout", "1"}));
    RawConnection deaf(port());
    std::string pages;
    for (int i = 0; i < 2000; ++i) {
        pages += "GET /history HTTP/1.1\r\nHost: a\r\n\r\n";
    }
    deaf.send(pages);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(isOk(fetch(port(), "/newphase", kWait))) << i;
        std::this_thread::sleep_for(500ms);
    }
}

TEST_F(K3drawdTransportTest, StopAnswersTheRequestUnderWayThenExitsZero) {
    ASSERT_NO_FATAL_FAILURE(start());
    RawConnection idle(port());
    RawConnection underWay(port());
    const std::string body = "DATA=GETRAND?1494000000";
    ASSERT_TRUE(underWay.send(postHeader(body.size()) + body.substr(0, 8)));
    std::this_thread::sleep_for(200ms);  // the service has started on the request

    const auto begin = Clock::now();
    std::future<int> exitStatus = std::async(std::launch::async, [this] { return m_service->stop(SIGTERM); });
    bool refusing = false;  // new connections are no longer taken
    for (int attempt = 0; attempt < 100 && !refusing; ++attempt) {
        refusing = !RawConnection(port()).connected();
        if (!refusing) {
            std::this_thread::sleep_for(20ms);
        }
    }
    EXPECT_TRUE(refusing);
    ASSERT_TRUE(underWay.send(body.substr(8)));
    const std::string reply = underWay.readUntilClosed(kWait);
    EXPECT_TRUE(isOk(reply)) << reply;
    EXPECT_NE(reply.find(R"({"errcode":"0")"), std::string::npos) << reply;
    EXPECT_NE(reply.find("Connection: close"), std::string::npos) << reply;
    ASSERT_EQ(exitStatus.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(exitStatus.get(), 0);
    // The idle connection did not keep it waiting for its idle time.
    EXPECT_LT(since(begin), 5s);
    idle.readUntilClosed(kWait);
    EXPECT_TRUE(idle.closed());
}

}  // namespace
}  // namespace k3
