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
    void SetUp() override {
        test::addDownloadRoutes(m_server.routes(), m_body);
        m_server.start();
    }

    // Downloads the route into a replacing file of the target and commits it when complete.
    DownloadResult download(const std::string& route) {
        ReplacingFile file(m_target);
        EXPECT_TRUE(file.isOpen());
        const DownloadResult result = downloadToFile(
            m_server.url(route), file.descriptor(),
            [this](int64_t received, int64_t total) {
                m_lastReceived = received;
                m_lastTotal = total;
            },
            m_cancel);
        if (result.complete) {
            EXPECT_TRUE(file.commit());
        }
        return result;
    }

    std::string m_body = std::string(300000, 'x') + "end";
    test::LoopbackServer m_server;
    test::TempDir m_dir;
    std::filesystem::path m_target = m_dir.path() / "program";
    std::atomic<bool> m_cancel{false};
    int64_t m_lastReceived = 0;
    int64_t m_lastTotal = 0;
};

TEST_F(DownloadTest, ACompleteBodyIsWrittenAndProgressReachesItsLength) {
    for (const char* route : {"/good", "/moved"}) {
        const DownloadResult result = download(route);
        EXPECT_TRUE(result.complete) << route << ": " << result.problem;
        EXPECT_EQ(result.problem, "") << route;
        EXPECT_EQ(result.bytes, static_cast<int64_t>(m_body.size())) << route;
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
    const DownloadResult result = download(GetParam().route);
    EXPECT_FALSE(result.complete);
    EXPECT_FALSE(result.problem.empty());
    if (*GetParam().problem != '\0') {
        EXPECT_EQ(result.problem, GetParam().problem);
    }
    EXPECT_TRUE(test::folderEntries(m_dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Routes, FailedDownloadTest,
                         testing::Values(FailedCase{"/error500", "服务器返回 HTTP 500"},
                                         FailedCase{"/missing", "服务器返回 HTTP 404"},
                                         FailedCase{"/empty", "下载的文件是空的"},
                                         FailedCase{"/truncated", ""}));

TEST_F(DownloadTest, ACancelledDownloadIsNotComplete) {
    m_cancel = true;
    const DownloadResult result = download("/good");
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.problem, "下载已取消");
    EXPECT_TRUE(test::folderEntries(m_dir.path()).empty());
}

TEST(DownloadProblem, NamesTheFirstReasonInOrder) {
    EXPECT_EQ(downloadProblem({false, false, {}, 200, 10, 10}), "");
    EXPECT_EQ(downloadProblem({false, false, {}, 200, 10, -1}), "");
    EXPECT_EQ(downloadProblem({false, false, {}, 200, 9, 10}), "文件不完整：收到 9 字节，应为 10 字节");
    EXPECT_EQ(downloadProblem({false, false, {}, 200, 0, 0}), "下载的文件是空的");
    EXPECT_EQ(downloadProblem({false, false, {}, 206, 10, 10}), "服务器返回 HTTP 206");
    EXPECT_EQ(downloadProblem({false, false, "connection refused", 0, 0, -1}), "connection refused");
    EXPECT_EQ(downloadProblem({false, true, "aborted", 200, 5, 10}), "下载已取消");
    EXPECT_EQ(downloadProblem({true, true, "aborted", 200, 5, 10}), "无法写入临时文件");
}

}  // namespace
}  // namespace k3
