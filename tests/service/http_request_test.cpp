// The HTTP layer against real servers on the loopback interface.
#include "service/http_request.h"

#include "platform/event_pump.h"
#include "platform/text.h"
#include "tests/support/closed_init_url.h"
#include "tests/support/counting_event_pump.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace k3 {
namespace {

using test::LoopbackServer;


// A reply as a server that honours "Accept-Encoding: deflate" sends it.
const std::string kPlainReply = R"({"errcode":"1001","msg":"请求无法解密","data":""})";

// Packs text in zlib's format at the highest level. compressBound gives the largest size the
// output can take, and the string is cut back to the size compress2 writes into size.
std::string deflated(const std::string& text) {
    uLongf size = compressBound(text.size());
    std::string bytes(size, '\0');
    const int result =
        compress2(reinterpret_cast<Bytef*>(bytes.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  text.size(), Z_BEST_COMPRESSION);
    EXPECT_EQ(result, Z_OK);
    bytes.resize(size);
    return bytes;
}

// Serves kPlainReply compressed, with Content-Encoding set to deflate. Only a client that inflates
// such replies gets the plain JSON back.
void answerDeflated(const httplib::Request&, httplib::Response& response) {
    response.set_content(deflated(kPlainReply), "application/json");
    response.set_header("Content-Encoding", "deflate");
}

class HttpReplies : public testing::Test {
protected:
    // Each route shows one kind of reply. The server starts only once every route is in place.
    void SetUp() override {
        m_server.routes().Post("/status500", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("oops", "text/plain");
        });
        m_server.routes().Post(
            "/empty", [](const httplib::Request&, httplib::Response& response) { response.status = 200; });
        m_server.routes().Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.body, "application/octet-stream");
        });
        m_server.routes().Post("/deflated", answerDeflated);
        m_server.routes().Get("/deflated", answerDeflated);
        m_server.routes().Get("/huge", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(kMaxReplyBytes + 1, 'x'), "text/plain");
        });
        m_server.routes().Get("/limit", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(kMaxReplyBytes, 'x'), "text/plain");
        });
        // Holds this reply on a server thread until releaseSlowReplies sets m_released, so a
        // client can be left waiting as long as a test needs.
        m_server.routes().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(m_mutex);
            m_release.wait(lock, [this] { return m_released; });
            response.set_content("late", "text/plain");
        });
        m_server.start();
    }

    // Releases any /slow handler still waiting before the members, the server among them, are
    // destroyed.
    void TearDown() override { releaseSlowReplies(); }

    void releaseSlowReplies() {
        {
            // The flag is set under the same mutex the waiting handler checks it under. A handler
            // between its check and its wait therefore cannot miss the notify.
            std::scoped_lock lock(m_mutex);
            m_released = true;
        }
        m_release.notify_all();
    }

    LoopbackServer m_server;
    std::mutex m_mutex;
    std::condition_variable m_release;
    bool m_released = false;
};

TEST_F(HttpReplies, ErrorStatusStillGivesTheBody) {
    EXPECT_EQ(httpPost(m_server.url("/status500"), "DATA=", {}), "oops");
}

TEST_F(HttpReplies, DeflatedRepliesComeBackDecoded) {
    // Makes sure the server really sends other bytes than the plain text, so equal replies below
    // prove the client decoded them.
    ASSERT_NE(deflated(kPlainReply), kPlainReply);
    EXPECT_EQ(httpPost(m_server.url("/deflated"), "DATA=", {}), kPlainReply);
    EXPECT_EQ(httpGet(m_server.url("/deflated"), {}), kPlainReply);
}

TEST_F(HttpReplies, EmptyReplyGivesEmpty) { EXPECT_EQ(httpPost(m_server.url("/empty"), "DATA=", {}), ""); }

// A zero byte, high bytes and CR LF must make the round trip untouched; the explicit length of 6
// keeps the zero byte in the string.
TEST_F(HttpReplies, BinaryBytesComeBackUnchanged) {
    const std::string bytes("\x00\xff\xfe\x01\r\n", 6);
    EXPECT_EQ(httpPost(m_server.url("/echo"), bytes, {}), bytes);
}

// A closed port gives empty text from both the POST and the plain fetch.
TEST_F(HttpReplies, UnreachablePortGivesEmpty) {
    const std::string url = test::closedInitUrl();
    EXPECT_EQ(httpPost(url, "DATA=", {}), "");
    EXPECT_EQ(fetchUrl(url, {}), "");
    // A failure leaves nothing behind for the next request.
    EXPECT_EQ(httpPost(m_server.url("/echo"), "next", {}), "next");
}

// Empty, unparsable, file and ftp URLs all come back empty from both calls.
TEST_F(HttpReplies, MalformedOrForeignUrlsGiveEmpty) {
    for (const char* url : {"", "not a url", "file:///etc/passwd", "ftp://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(fetchUrl(url, {}), "");
        EXPECT_EQ(httpPost(url, "DATA=", {}), "");
    }
}

// One byte over kMaxReplyBytes gives empty text, while a reply of exactly kMaxReplyBytes comes
// back whole.
TEST_F(HttpReplies, GiganticReplyGivesEmpty) {
    EXPECT_EQ(fetchUrl(m_server.url("/huge"), {}), "");
    EXPECT_EQ(fetchUrl(m_server.url("/limit"), {}).size(), kMaxReplyBytes);
}

// Releases the slow reply's thread on the first pump so the server can stop; aborts on the
// third.
class AbortingPump final : public EventPump {
public:
    explicit AbortingPump(std::atomic<bool>& abort) : m_abort(abort) {}
    // Counts every pump. From the third call on it sets the shared abort flag.
    void processPendingEvents() override {
        if (++m_calls >= 3) {
            m_abort = true;
        }
    }
    int calls() const { return m_calls; }

private:
    std::atomic<bool>& m_abort;
    int m_calls = 0;
};

// The /slow reply never comes here, so the pump runs while the client waits. Exactly 3 calls shows
// the transfer looks at the flag after each pump and stops as soon as the third call sets it.
TEST_F(HttpReplies, PumpRunsWhileWaitingAndAbortEndsTheTransfer) {
    std::atomic<bool> abort = false;
    AbortingPump pump(abort);
    EXPECT_EQ(fetchUrl(m_server.url("/slow"), {&pump, &abort}), "");
    EXPECT_EQ(pump.calls(), 3);
}

// With the flag set beforehand and no pump given, the POST gives empty text.
TEST_F(HttpReplies, AbortBeforeTheStartSendsNothing) {
    std::atomic<bool> abort = true;
    EXPECT_EQ(httpPost(m_server.url("/echo"), "x", {nullptr, &abort}), "");
}

// No abort flag is given, so only the total time-out ends the wait on /slow. The pump still runs
// meanwhile, and TearDown then lets the held handler return.
TEST_F(HttpReplies, SlowServerEndsInTheTotalTimeOut) {
    test::CountingEventPump pump;
    EXPECT_EQ(fetchUrl(m_server.url("/slow"), {&pump, nullptr}), "");
    EXPECT_GT(pump.calls(), 0);
}

}  // namespace
}  // namespace k3
