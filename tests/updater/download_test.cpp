// The download on its own, on each system's transport (libcurl, WinINet), against a server on
// 127.0.0.1: complete only on status 200 with a non-empty body of the announced length.
#include "updater/download.h"

#include <gtest/gtest.h>

#include "platform/replacing_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"
#include "tests/updater/download_routes.h"

namespace k3 {
namespace {

class DownloadTest : public testing::Test {
protected:
    // Routes must be registered before start(), because the server serves only what is registered
    // when it starts.
    void SetUp() override {
        test::addDownloadRoutes(m_server.routes(), m_body);
        m_server.start();
    }

    // Downloads the route into a replacing file of the target and commits it when complete.
    Result<int64_t> download(const std::string& route) {
        // The failure tests expect that a ReplacingFile left uncommitted leaves nothing in the
        // folder; only commit() makes the target appear.
        ReplacingFile file(m_target);
        EXPECT_TRUE(file.isOpen());
        Result<int64_t> result = downloadToFile(
            m_server.url(route), file.descriptor(),
            [this](int64_t received, int64_t total) {
                m_lastReceived = received;
                m_lastTotal = total;
            },
            m_cancel);
        if (result.ok()) {
            EXPECT_TRUE(file.commit());
        }
        return result;
    }

    // 300003 bytes. The trailing "end" makes a body cut short at its tail differ from the full
    // body.
    std::string m_body = std::string(300000, 'x') + "end";
    test::LoopbackServer m_server;
    test::TempDir m_dir;
    std::filesystem::path m_target = m_dir.path() / "program";
    std::atomic<bool> m_cancel{false};
    int64_t m_lastReceived = 0;
    int64_t m_lastTotal = 0;
};

TEST_F(DownloadTest, ACompleteBodyIsWrittenAndProgressReachesItsLength) {
    // The same target is downloaded twice; the /moved pass must follow the redirect and replace
    // the file with the same 300003 bytes.
    for (const char* route : {"/good", "/moved"}) {
        const Result<int64_t> result = download(route);
        ASSERT_TRUE(result.ok()) << route << ": " << result.error();
        EXPECT_EQ(result.value(), static_cast<int64_t>(m_body.size())) << route;
        EXPECT_EQ(test::fileBytes(m_target), m_body) << route;
        EXPECT_EQ(m_lastReceived, static_cast<int64_t>(m_body.size())) << route;
        EXPECT_EQ(m_lastTotal, static_cast<int64_t>(m_body.size())) << route;
    }
}

struct FailedCase {
    const char* route;
    const char* problem;  // the whole message, or empty where the transport words it
};

std::ostream& operator<<(std::ostream& out, const FailedCase& c) { return out << c.route; }

class FailedDownloadTest : public DownloadTest, public testing::WithParamInterface<FailedCase> {};

TEST_P(FailedDownloadTest, IsNotCompleteAndLeavesNoFile) {
    const Result<int64_t> result = download(GetParam().route);
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().empty());
    // /truncated has an empty problem because its wording comes from libcurl or WinINet, so only a
    // non-empty error is required.
    if (*GetParam().problem != '\0') {
        EXPECT_EQ(result.error(), GetParam().problem);
    }
    // An empty folder means neither the target nor any temporary file remains after a failure.
    EXPECT_TRUE(test::folderEntries(m_dir.path()).empty());
}

// /missing is never registered, so the server answers it with 404.
INSTANTIATE_TEST_SUITE_P(Routes, FailedDownloadTest,
                         testing::Values(FailedCase{"/error500", "服务器返回 HTTP 500"},
                                         FailedCase{"/missing", "服务器返回 HTTP 404"},
                                         FailedCase{"/empty", "下载的文件是空的"},
                                         FailedCase{"/truncated", ""}));

TEST_F(DownloadTest, ACancelledDownloadIsNotComplete) {
    // The flag is set before the transfer starts, so the download must report cancellation and not
    // a partial file.
    m_cancel = true;
    const Result<int64_t> result = download("/good");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "下载已取消");
    EXPECT_TRUE(test::folderEntries(m_dir.path()).empty());
}

// The message of a download that is not complete; empty for a complete one.
std::string problemOf(const TransferFacts& facts) {
    const Result<int64_t> outcome = downloadOutcome(facts);
    return outcome.ok() ? std::string() : outcome.error();
}

// TransferFacts is given here as {write failed, cancelled, transport error, status, bytes written,
// announced length}, where −1 means no length was announced.
TEST(DownloadOutcome, IsTheBytesWrittenWhenComplete) {
    const Result<int64_t> announced = downloadOutcome({false, false, {}, 200, 10, 10});
    ASSERT_TRUE(announced.ok()) << announced.error();
    EXPECT_EQ(announced.value(), 10);
    // With no announced length, status 200 and 7 bytes written are enough, and the value is the 7
    // bytes.
    const Result<int64_t> unannounced = downloadOutcome({false, false, {}, 200, 7, -1});
    ASSERT_TRUE(unannounced.ok()) << unannounced.error();
    EXPECT_EQ(unannounced.value(), 7);
}

TEST(DownloadOutcome, NamesTheFirstReasonInOrder) {
    EXPECT_EQ(problemOf({false, false, {}, 200, 10, 10}), "");
    EXPECT_EQ(problemOf({false, false, {}, 200, 10, -1}), "");
    // A body of 9 bytes against an announced 10 fails even with status 200.
    EXPECT_EQ(problemOf({false, false, {}, 200, 9, 10}), "文件不完整：收到 9 字节，应为 10 字节");
    EXPECT_EQ(problemOf({false, false, {}, 200, 0, 0}), "下载的文件是空的");
    // Only status 200 counts as complete: 206 fails even with a full-length body.
    EXPECT_EQ(problemOf({false, false, {}, 206, 10, 10}), "服务器返回 HTTP 206");
    EXPECT_EQ(problemOf({false, false, "connection refused", 0, 0, -1}), "connection refused");
    // Cancellation wins over the transport text and the short body. A failed write to the
    // temporary file wins over cancellation, as the last line shows.
    EXPECT_EQ(problemOf({false, true, "aborted", 200, 5, 10}), "下载已取消");
    EXPECT_EQ(problemOf({true, true, "aborted", 200, 5, 10}), "无法写入临时文件");
}

}  // namespace
}  // namespace k3
