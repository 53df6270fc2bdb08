// Hostile clients against a real k3drawd on loopback: calls under keys never handed out after
// many handshakes, and downloads of the offered update that are asked for and never read.
#include "json/json_object.h"
#include "service/protocol_constants.h"
#include "service/request_envelope.h"
#include "tests/server/support/raw_connection.h"
#include "tests/support/drawd_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

namespace k3 {
namespace {

using namespace std::chrono_literals;
using test::DrawdProcess;
using test::RawConnection;

constexpr auto kWait = 10s;
constexpr size_t kOfferBytes = 4 * 1024 * 1024;
constexpr int kUnreadDownloads = 100;

struct Reply {
    std::string errcode;
    std::string data;
};

Reply post(httplib::Client& http, const std::string& body) {
    const auto answered = http.Post("/draw", body, "application/x-www-form-urlencoded");
    if (!answered || answered->status != 200) {
        return {"no reply", ""};
    }
    JsonObject reply;
    EXPECT_TRUE(reply.parse(answered->body)) << answered->body;
    return {reply.get("errcode"), reply.get("data")};
}

// The resident memory of a process in KiB, from /proc; -1 when it cannot be read.
long residentKib(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

class K3drawdHostileTest : public ::testing::Test {
protected:
    void start(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.end(), {"--db", m_dir.file("draws.sqlite3")});
        m_service = std::make_unique<DrawdProcess>(arguments);
        ASSERT_TRUE(m_service->isRunning()) << m_service->error();
    }

    test::TempDir m_dir;
    std::unique_ptr<DrawdProcess> m_service;
};

TEST_F(K3drawdHostileTest, AWrongKeyCallAfterManyHandshakesIsRefusedAndTheFirstKeyStillServes) {
    ASSERT_NO_FATAL_FAILURE(start());
    httplib::Client http(m_service->url());
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);  // else each handshake waits for a delayed acknowledgement
    std::vector<std::string> keys;
    for (int i = 0; i < 2000; ++i) {
        const Reply handshake = post(http, handshakeBody(1494000000));
        ASSERT_EQ(handshake.errcode, "0") << i;
        keys.push_back(decodeHandshakeData(handshake.data));
    }
    std::mt19937 random(11);
    std::string noise;
    for (int i = 0; i < 256; ++i) {
        noise += "0123456789ABCDEF"[random() % 16];
    }
    const ServiceRequest newest{5, "newestdraw", kServiceAppId, {}};
    const struct {
        const char* name;
        std::string body;
        const char* errcode;
    } cases[] = {
        {"random hex", callBody(noise), "1001"},
        {"sealed under a key never handed out", callBody(sealRequest(newest, "NeverHandedOut01")), "1001"},
        {"sealed under the first of the keys", callBody(sealRequest(newest, keys.front())), "0"},
        {"sealed under a middle one", callBody(sealRequest(newest, keys[1000])), "0"},
        {"sealed under the last", callBody(sealRequest(newest, keys.back())), "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(post(http, c.body).errcode, c.errcode) << c.name;
    }
}

TEST_F(K3drawdHostileTest, DownloadsHeldUnreadShareOneCopyOfTheOffer) {
    std::string content(kOfferBytes, '\0');
    std::mt19937 random(3);
    for (char& byte : content) {
        byte = static_cast<char>(random());
    }
    const std::string file = m_dir.file("k3-2.0.bin");
    std::ofstream(file, std::ios::binary) << content;
    ASSERT_NO_FATAL_FAILURE(start({"--offer-version", "2.0", "--offer-file", file, "--request-timeout", "30"}));

    // One download read whole first, so that what the first reply allocates is in the baseline.
    httplib::Client http(m_service->url());
    const auto whole = http.Get("/download/k3-2.0.bin");
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->body.size(), kOfferBytes);
    EXPECT_TRUE(whole->body == content);
    const auto head = http.Head("/download/k3-2.0.bin");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(kOfferBytes));
    EXPECT_TRUE(head->body.empty());

    const long before = residentKib(m_service->pid());
    ASSERT_GT(before, 0);
    std::vector<RawConnection> unread;
    for (int i = 0; i < kUnreadDownloads; ++i) {
        unread.emplace_back(m_service->port());
        ASSERT_TRUE(unread.back().connected()) << i;
        ASSERT_TRUE(unread.back().send("GET /download/k3-2.0.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) << i;
    }
    // Each reply has begun (its head has come), so the service holds what it sends from; what
    // the connections do not read stays there.
    for (int i = 0; i < kUnreadDownloads; ++i) {
        ASSERT_NE(unread[static_cast<size_t>(i)].readUntil("\r\n\r\n", kWait).find("200 OK"), std::string::npos)
            << i;
    }
    const long after = residentKib(m_service->pid());
    const long grownMib = (after - before) / 1024;
    // A copy per reply would be 400 MiB; the connections themselves cost far less than 60 MiB.
    EXPECT_LT(grownMib, 60) << "from " << before << " KiB to " << after << " KiB";

    // The service still answers everyone else meanwhile.
    EXPECT_NE(test::fetch(m_service->port(), "/newphase", kWait).find("200 OK"), std::string::npos);
}

TEST_F(K3drawdHostileTest, ADownloadNotTakenInTimeIsDropped) {
    const std::string content(32 * kOfferBytes, 'u');  // more than the kernel buffers hold
    const std::string file = m_dir.file("k3-2.1.bin");
    std::ofstream(file, std::ios::binary) << content;
    ASSERT_NO_FATAL_FAILURE(start({"--offer-version", "2.1", "--offer-file", file, "--request-timeout", "1"}));
    RawConnection slow(m_service->port());
    ASSERT_TRUE(slow.send("GET /download/k3-2.1.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    std::this_thread::sleep_for(2500ms);  // past the request time, without reading
    const std::string got = slow.readUntilClosed(kWait);
    EXPECT_TRUE(slow.closed());
    EXPECT_NE(got.find("200 OK"), std::string::npos);
    EXPECT_LT(got.size(), content.size());
}

}  // namespace
}  // namespace k3
