// k3drawd on the open internet, as a real process on loopback: the event streams it holds for
// one client and in all, a stream client that writes, the operator's address with the public
// cap full and a proxy's header on it, the headers of every reply, and requests nginx refuses.
#include "tests/server/support/raw_connection.h"
#include "tests/support/drawd_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace k3 {
namespace {

using namespace std::chrono_literals;
using test::DrawdProcess;
using test::RawConnection;

// Well above any wait on a loaded machine; reached only when something is wrong.
constexpr auto kWait = 20s;
constexpr const char* kToken = "edge-token-of-more-than-thirty-two-characters";
// The line that ends the head and first lines of every stream.
constexpr const char* kStreamOpened = "retry: 2000\n\n";

std::string headerOf(const std::string& reply, const std::string& name) {
    std::smatch found;
    const std::regex line("\r\n" + name + ": ([^\r]*)\r\n", std::regex::icase);
    return std::regex_search(reply, found, line) ? found[1].str() : std::string();
}

std::string request(const std::string& path, const std::string& headers = {}) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

class EdgeTest : public ::testing::Test {
protected:
    void start(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--db", m_dir.file("draws.sqlite3")});
        m_service = std::make_unique<DrawdProcess>(arguments);
        ASSERT_TRUE(m_service->isRunning()) << m_service->error();
    }

    // A stream asked for from the loopback address from, with headers; the connection and what
    // came until the stream opened or the service answered otherwise.
    std::pair<std::unique_ptr<RawConnection>, std::string> openStream(const std::string& from,
                                                                      const std::string& headers = {}) {
        auto connection = std::make_unique<RawConnection>(m_service->port(), from);
        // A refusal then ends the connection, which a stream would have held anyway.
        EXPECT_TRUE(connection->send(request("/events", "Connection: close\r\n" + headers))) << from;
        std::string head = connection->readUntil(kStreamOpened, kWait);
        if (!head.starts_with("HTTP/1.1 200")) {
            head += connection->readUntilClosed(kWait);
        }
        return {std::move(connection), head};
    }

    test::TempDir m_dir;
    std::unique_ptr<DrawdProcess> m_service;
};

// Each client holds up to its cap, whether it comes itself or through the trusted proxy, which
// names it; past it 429, and past the cap in all 503, both with Retry-After. A stream that ends
// gives its place back.
TEST_F(EdgeTest, StreamsAreCappedPerClientAndInAll) {
    start({"--max-streams-per-address", "2", "--max-streams", "5", "--trusted-proxy", "127.0.0.1"});
    std::vector<std::unique_ptr<RawConnection>> held;
    const auto expectOpens = [&](const std::string& from, const std::string& headers) {
        auto [connection, head] = openStream(from, headers);
        EXPECT_TRUE(head.starts_with("HTTP/1.1 200")) << from << headers << "\n" << head;
        held.push_back(std::move(connection));
    };
    const auto expectRefused = [&](const std::string& from, const std::string& headers,
                                   const std::string& status) {
        const std::string reply = openStream(from, headers).second;
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 " + status)) << from << headers << "\n" << reply;
        EXPECT_FALSE(headerOf(reply, "Retry-After").empty()) << reply;
    };
    expectOpens("127.0.0.2", "");
    expectOpens("127.0.0.2", "");
    expectRefused("127.0.0.2", "", "429");
    expectOpens("127.0.0.1", "X-Real-IP: 203.0.113.1\r\n");
    expectOpens("127.0.0.1", "X-Real-IP: 203.0.113.1\r\n");
    expectRefused("127.0.0.1", "X-Real-IP: 203.0.113.1\r\n", "429");
    expectOpens("127.0.0.1", "X-Real-IP: 203.0.113.2\r\n");
    expectRefused("127.0.0.1", "X-Real-IP: 203.0.113.3\r\n", "503");
    // Short requests go on beside the full caps.
    EXPECT_TRUE(test::fetch(m_service->port(), "/newphase", kWait, "127.0.0.2").starts_with("HTTP/1.1 200"));

    held.erase(held.begin());  // one of 127.0.0.2's streams ends
    std::string again;
    for (auto until = std::chrono::steady_clock::now() + kWait;
         !again.starts_with("HTTP/1.1 200") && std::chrono::steady_clock::now() < until;) {
        auto [connection, head] = openStream("127.0.0.2");
        again = head;
        if (again.starts_with("HTTP/1.1 200")) held.push_back(std::move(connection));
    }
    EXPECT_TRUE(again.starts_with("HTTP/1.1 200")) << again;
}

// A stream client has nothing to say: what it writes ends its stream at once, and the service
// reads no more of it.
TEST_F(EdgeTest, BytesFromAStreamClientCloseTheStream) {
    start({});
    auto [stream, head] = openStream("127.0.0.2");
    ASSERT_TRUE(head.starts_with("HTTP/1.1 200")) << head;
    ASSERT_TRUE(stream->send(std::string(4096, 'j')));
    stream->readUntilClosed(kWait);
    EXPECT_TRUE(stream->closed());
    // A quiet stream stays.
    auto [quiet, quietHead] = openStream("127.0.0.2");
    ASSERT_TRUE(quietHead.starts_with("HTTP/1.1 200")) << quietHead;
    quiet->readUntilClosed(1s);
    EXPECT_FALSE(quiet->closed());
}

// Strangers holding every public connection do not keep the operator from the metrics: the
// private address counts its connections apart.
TEST_F(EdgeTest, TheOperatorIsAnsweredWithThePublicCapFull) {
    start({"--max-connections", "4", "--max-per-address", "0", "--admin-listen", "127.0.0.1:0"});
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i) {
        auto [connection, head] = openStream("127.0.0." + std::to_string(2 + i % 2));
        ASSERT_TRUE(head.starts_with("HTTP/1.1 200")) << i << "\n" << head;
        held.push_back(std::move(connection));
    }
    EXPECT_EQ(test::fetch(m_service->port(), "/newphase", 2s, "127.0.0.4"), "");  // the public cap is full
    httplib::Client admin(m_service->adminUrl());
    admin.set_read_timeout(5s);
    const auto metrics = admin.Get("/metrics");
    ASSERT_TRUE(metrics) << httplib::to_string(metrics.error());
    EXPECT_EQ(metrics->status, 200);
    EXPECT_NE(metrics->body.find("k3drawd_connections_refused_total"), std::string::npos);
}

// --trusted-proxy is the public side's: on the operator's address a request comes from its
// socket, so a new X-Real-IP for each wrong token escapes no lockout, and a stored draw is
// written down under the socket's address.
TEST_F(EdgeTest, TheOperatorsAddressBelievesNoProxyHeader) {
    std::ofstream(m_dir.file("token")) << kToken << "\n";
    start({"--source", "feed", "--admin-token-file", m_dir.file("token"), "--trusted-proxy", "127.0.0.1"});
    httplib::Client admin(m_service->adminUrl());
    const auto asking = [&](const std::string& realIp, const std::string& token) {
        const auto reply = admin.Get("/admin/draws?from=20200101001",
                                     {{"Authorization", "Bearer " + token}, {"X-Real-IP", realIp}});
        return reply ? reply->status : 0;
    };
    // Yesterday's first draw in Beijing, stored under the address the connection comes from.
    using namespace std::chrono;
    const year_month_day yesterday{floor<days>(system_clock::now() + hours(8)) - days(1)};
    char period[32];
    std::snprintf(period, sizeof period, "%04d%02u%02u001", static_cast<int>(yesterday.year()),
                  static_cast<unsigned>(yesterday.month()), static_cast<unsigned>(yesterday.day()));
    const auto stored = admin.Post(
        "/admin/draw", {{"Authorization", std::string("Bearer ") + kToken}, {"X-Real-IP", "198.51.100.7"}},
        "numbers=1,3,6&period=" + std::string(period), "application/x-www-form-urlencoded");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200) << stored->body;

    for (int i = 1; i < 10; ++i) {
        ASSERT_EQ(asking("198.51.100." + std::to_string(i), "wrong"), 401) << i;
    }
    EXPECT_EQ(asking("198.51.100.10", "wrong"), 401);
    EXPECT_EQ(asking("198.51.100.99", kToken), 429);

    ASSERT_EQ(m_service->stop(), 0);
    const std::string& log = m_service->lastOutput();
    EXPECT_NE(log.find(std::string(period) + " 1,3,6 added through HTTP from 127.0.0.1"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("198.51.100."), std::string::npos) << log;
}

// Every reply says nosniff, whatever made it: a page, a file, the probe, an error, a refusal,
// the head of a stream; every HTML reply carries a policy.
TEST_F(EdgeTest, EveryReplyCarriesTheSafetyHeaders) {
    start({});
    const struct {
        std::string bytes;
        std::string status;
        bool html;
    } cases[] = {
        {request("/"), "200", true},
        {request("/history"), "200", true},
        {request("/advert"), "200", true},
        {request("/newphase"), "200", false},
        {request("/healthz"), "200", false},
        {request("/api/draws"), "200", false},
        {request("/nothing/here"), "404", false},
        {"POST /draw HTTP/1.1\r\nHost: a\r\nContent-Length: 999999\r\n\r\n", "413", false},
        {"GET /newphase HTTP/1.1\r\n\r\n", "400", false},
        {request("/events"), "200", false},
    };
    for (const auto& c : cases) {
        RawConnection connection(m_service->port());
        ASSERT_TRUE(connection.send(c.bytes));
        const std::string reply = connection.readUntil("\r\n\r\n", kWait);
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 " + c.status)) << c.bytes << "\n" << reply;
        EXPECT_EQ(headerOf(reply, "X-Content-Type-Options"), "nosniff") << c.bytes << "\n" << reply;
        EXPECT_EQ(headerOf(reply, "Content-Security-Policy").empty(), !c.html) << c.bytes << "\n" << reply;
    }
    const std::string history = test::fetch(m_service->port(), "/history", kWait);
    EXPECT_NE(headerOf(history, "Content-Security-Policy").find("default-src 'none'"), std::string::npos)
        << history;
}

// What nginx refuses is refused here too, and the connection is not read further: the bytes
// after a body of an unknown coding are not taken for the next request.
TEST_F(EdgeTest, RequestsNginxRefusesAreRefused) {
    start({});
    for (const std::string& bytes : {
             "POST /draw HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: gzip\r\n\r\n" + request("/newphase"),
             "POST /draw HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked, identity\r\n\r\n" +
                 request("/newphase"),
             "GET /newphase HTTP/1.1\r\n\r\n" + request("/newphase"),
             "GET /newphase HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n" + request("/newphase"),
         }) {
        RawConnection connection(m_service->port());
        ASSERT_TRUE(connection.send(bytes));
        const std::string replies = connection.readUntilClosed(kWait);
        EXPECT_TRUE(replies.starts_with("HTTP/1.1 400 ")) << bytes << "\n" << replies;
        EXPECT_EQ(replies.find("HTTP/1.1", 1), std::string::npos) << bytes << "\n" << replies;
    }
}

}  // namespace
}  // namespace k3
