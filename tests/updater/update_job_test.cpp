// The updater's work against a download server on 127.0.0.1: the program file is replaced only
// by a complete download, keeps its permissions, and is started afterwards.
#include "updater/update_job.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/closed_init_url.h"
#include "tests/support/file_bytes.h"
#include "tests/support/loopback_server.h"
#include "tests/support/recording_process_starter.h"
#include "tests/support/temp_dir.h"
#include "tests/updater/download_routes.h"
#include "tests/updater/fake_updater_parts.h"

namespace k3 {
namespace {

const std::string programName = "澜星吉林快三平刷独胆计划";
const std::string oldProgram = "#!/bin/sh\necho old version\n";

// Notes what the program file held when the updater waited for the old program to end.
class RecordingExitWait final : public ProgramExitWait {
public:
    explicit RecordingExitWait(std::string programPath) : m_programPath(std::move(programPath)) {}
    // Stores what the program file held at the moment of waiting. This shows whether the
    // replacement happened before or after the wait.
    void waitForExit() override { m_seen.push_back(test::fileBytes(m_programPath)); }
    const std::vector<std::string>& seen() const { return m_seen; }

private:
    std::string m_programPath;
    std::vector<std::string> m_seen;
};

class UpdateJobTest : public testing::Test {
protected:
    // The old program is written with mode 0750 rather than 0755, so a replacement that lost the
    // mode would show up.
    void SetUp() override {
        test::addDownloadRoutes(m_server.routes(), m_newProgram);
        // Counts requests on its own route. A later test can then prove that no download was
        // started.
        m_server.routes().Get("/counted", [this](const httplib::Request&, httplib::Response& response) {
            ++m_downloads;
            response.set_content(m_newProgram, "application/octet-stream");
        });
        m_server.start();
        test::writeBytes(m_program, oldProgram, 0750);
    }

    // The folder is passed separately from the arguments, so a test can point it at a folder that
    // is missing or read-only. The progress callback keeps only the received count and ignores the
    // second value.
    Result<void> runWith(const std::string& url, const std::string& directory) {
        UpdateJob job(UpdaterArguments{programName, "1.41", "1.5", url, programName}, directory, m_wait,
                      m_processes);
        return job.run([this](int64_t received, int64_t) { m_lastReceived = received; }, m_cancel);
    }

    // 27 bytes of script plus 100000 padding bytes, so a complete download reports 100027 received
    // bytes.
    std::string m_newProgram = "#!/bin/sh\necho new version\n" + std::string(100000, '#');
    // Atomic because the server's route handler increments it while the test thread reads it.
    std::atomic<int> m_downloads{0};  // of /counted
    test::LoopbackServer m_server;
    test::TempDir m_dir;
    // Relies on m_dir being declared above it, and m_wait relies on m_program, since members are
    // built in declaration order.
    std::string m_program = m_dir.file(programName);
    RecordingExitWait m_wait{m_program};
    test::RecordingProcessStarter m_processes;
    std::atomic<bool> m_cancel{false};
    int64_t m_lastReceived = 0;
};

TEST_F(UpdateJobTest, ACompleteDownloadReplacesTheProgramKeepsItsModeAndStartsIt) {
    for (const char* route : {"/good", "/moved"}) {
        // The old program is restored before each route, so the second route also replaces a real
        // old file.
        test::writeBytes(m_program, oldProgram, 0750);
        const Result<void> report = runWith(m_server.url(route), m_dir.path().string());
        EXPECT_TRUE(report.ok()) << route << ": " << report.error();
        EXPECT_EQ(test::fileBytes(m_program), m_newProgram) << route;
        EXPECT_EQ(test::fileMode(m_program), 0750u) << route;
    }
    EXPECT_EQ(m_lastReceived, static_cast<int64_t>(m_newProgram.size()));
    // The old program was still in place while the updater waited for it to end.
    EXPECT_EQ(m_wait.seen(), (std::vector<std::string>{oldProgram, oldProgram}));
    // One start per route. The second start is the replaced program, run with no arguments.
    ASSERT_EQ(m_processes.started().size(), 2u);
    EXPECT_EQ(m_processes.started()[1].program, m_program);
    EXPECT_TRUE(m_processes.started()[1].arguments.empty());
    // Only the program remains, so no download or temporary file is left beside it.
    EXPECT_EQ(test::folderEntries(m_dir.path()), std::vector<std::string>{programName});
}

TEST_F(UpdateJobTest, AMissingProgramFileIsCreatedExecutable) {
    std::filesystem::remove(m_program);
    EXPECT_TRUE(runWith(m_server.url("/good"), m_dir.path().string()).ok());
    EXPECT_EQ(test::fileBytes(m_program), m_newProgram);
    // With no old mode to keep, the new file gets 0755.
    EXPECT_EQ(test::fileMode(m_program), 0755u);
}

struct FailedDownloadCase {
    const char* route;
    const char* problem;  // the part of the message after the prefix, or its start
};

std::ostream& operator<<(std::ostream& out, const FailedDownloadCase& c) { return out << c.route; }

class FailedDownload : public UpdateJobTest, public testing::WithParamInterface<FailedDownloadCase> {};

// On each failure the content and mode are unchanged, and no extra file is left. The wait and the
// start never happen, which shows the download finishes before the old program is waited for.
TEST_P(FailedDownload, LeavesTheProgramIntactAndSaysWhy) {
    const Result<void> report = runWith(m_server.url(GetParam().route), m_dir.path().string());
    ASSERT_FALSE(report.ok());
    EXPECT_TRUE(report.error().starts_with(std::string(downloadFailedPrefix) + GetParam().problem))
        << report.error();
    EXPECT_EQ(test::fileBytes(m_program), oldProgram);
    EXPECT_EQ(test::fileMode(m_program), 0750u);
    EXPECT_EQ(test::folderEntries(m_dir.path()), std::vector<std::string>{programName});
    EXPECT_TRUE(m_wait.seen().empty());
    EXPECT_TRUE(m_processes.started().empty());
}

INSTANTIATE_TEST_SUITE_P(Routes, FailedDownload,
                         testing::Values(FailedDownloadCase{"/error500", "服务器返回 HTTP 500"},
                                         FailedDownloadCase{"/missing", "服务器返回 HTTP 404"},
                                         FailedDownloadCase{"/empty", "下载的文件是空的"},
                                         // curl notices the closed connection before the length check does.
                                         FailedDownloadCase{"/truncated", ""}));

TEST_F(UpdateJobTest, ANetworkFailureLeavesTheProgramIntact) {
    // A port that was just free: nothing listens there.
    const std::string url = test::closedInitUrl() + "good";
    const Result<void> report = runWith(url, m_dir.path().string());
    ASSERT_FALSE(report.ok());
    EXPECT_TRUE(report.error().starts_with(downloadFailedPrefix)) << report.error();
    EXPECT_EQ(test::fileBytes(m_program), oldProgram);
}

TEST_F(UpdateJobTest, ACancelledDownloadLeavesTheProgramIntact) {
    // Set before the run, so the job sees the cancel at once and gives the exact cancel message.
    m_cancel = true;
    const Result<void> report = runWith(m_server.url("/good"), m_dir.path().string());
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.error(), std::string(downloadFailedPrefix) + "下载已取消");
    EXPECT_EQ(test::folderEntries(m_dir.path()), std::vector<std::string>{programName});
}

TEST_F(UpdateJobTest, AProgramThatCannotBeReplacedGivesTheReplaceMessage) {
    // A non-empty folder under the program's name cannot be renamed over, not even by root.
    std::filesystem::remove(m_program);
    std::filesystem::create_directory(m_program);
    test::writeBytes(m_program + "/inside", "kept");
    const Result<void> report = runWith(m_server.url("/good"), m_dir.path().string());
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.error(), replaceFailedMessage);
    EXPECT_EQ(test::fileBytes(m_program + "/inside"), "kept");
    EXPECT_EQ(test::folderEntries(m_dir.path()), std::vector<std::string>{programName});
    EXPECT_TRUE(m_processes.started().empty());
}

TEST_F(UpdateJobTest, AFolderThatTakesNoNewFileGivesTheReplaceMessageBeforeDownloading) {
    // A read-only folder does not stop root, so when running as root the test uses a folder that
    // does not exist.
    if (::geteuid() == 0) {
        // Root writes into read-only folders; a folder that is not there refuses root too.
        const Result<void> report = runWith(m_server.url("/counted"), m_dir.file("gone"));
        ASSERT_FALSE(report.ok());
        EXPECT_EQ(report.error(), replaceFailedMessage);
    } else {
        std::filesystem::permissions(m_dir.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        const Result<void> report = runWith(m_server.url("/counted"), m_dir.path().string());
        ASSERT_FALSE(report.ok());
        EXPECT_EQ(report.error(), replaceFailedMessage);
        EXPECT_EQ(test::fileBytes(m_program), oldProgram);
    }
    // The /counted route was never requested, so the folder was checked before any download began.
    EXPECT_EQ(m_downloads.load(), 0);
    EXPECT_TRUE(m_processes.started().empty());
}

}  // namespace
}  // namespace k3
