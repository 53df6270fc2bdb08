// The log: one whole line per call, and only the levels the process asked for.
#include "platform/log.h"

#include "tests/support/stderr_capture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace k3 {
namespace {

// Standard error captured while the test runs.
class LogTest : public ::testing::Test {
protected:
    // Sets the program name that starts every line, so each expected line begins with "k3test: ".
    void SetUp() override { setLogProgram("k3test"); }

    // The threshold and prefix setting are process-wide, so they are put back to Info and no
    // prefixes for the next test.
    void TearDown() override {
        setLogThreshold(LogLevel::Info);
        setLogPriorityPrefixes(false);
    }

    // What was written so far.
    std::string written() { return m_log.written(); }

private:
    // Holds standard error for the fixture's life; written() reads what reached it.
    test::StderrCapture m_log;
};

TEST_F(LogTest, WritesProgramAndMessageAsOneLine) {
    logLine(LogLevel::Error, "cannot listen on 127.0.0.1:1");
    logLine(LogLevel::Info, "newest draw now 20261213001 1,2,3");
    EXPECT_EQ(written(), "k3test: cannot listen on 127.0.0.1:1\nk3test: newest draw now 20261213001 1,2,3\n");
}

TEST_F(LogTest, TheThresholdLeavesOutTheLessUrgentLevels) {
    // Levels run from Error, most urgent, to Debug; a Warning threshold keeps Error and Warning
    // and drops Notice and Info.
    setLogThreshold(LogLevel::Warning);
    EXPECT_TRUE(logs(LogLevel::Error));
    EXPECT_TRUE(logs(LogLevel::Warning));
    EXPECT_FALSE(logs(LogLevel::Notice));
    logLine(LogLevel::Info, "left out");
    logLine(LogLevel::Notice, "left out too");
    logLine(LogLevel::Warning, "kept");
    EXPECT_EQ(written(), "k3test: kept\n");
}

TEST_F(LogTest, UnderTheJournalEachLineStartsWithItsPriority) {
    setLogThreshold(LogLevel::Debug);
    setLogPriorityPrefixes(true);
    logLine(LogLevel::Error, "e");
    logLine(LogLevel::Warning, "w");
    logLine(LogLevel::Notice, "n");
    logLine(LogLevel::Info, "i");
    logLine(LogLevel::Debug, "d");
    // The prefixes are the syslog priority numbers, 3 for error through 7 for debug.
    EXPECT_EQ(written(), "<3>k3test: e\n<4>k3test: w\n<5>k3test: n\n<6>k3test: i\n<7>k3test: d\n");
}

TEST_F(LogTest, AMessageOfSeveralLinesIsWrittenAsOne) {
    logLine(LogLevel::Warning, "request failed: bad\nk3test: forged line\r\n");
    // Each "\n" and "\r" becomes a space and one newline ends the line, so text after a break can
    // never appear as a line of its own.
    EXPECT_EQ(written(), "k3test: request failed: bad k3test: forged line  \n");
}

TEST_F(LogTest, LevelsAreNamedAsSyslogNamesThem) {
    const std::vector<std::pair<std::string, std::optional<LogLevel>>> cases{
        {"error", LogLevel::Error}, {"warning", LogLevel::Warning}, {"notice", LogLevel::Notice},
        {"info", LogLevel::Info},   {"debug", LogLevel::Debug},     {"Info", std::nullopt},
        {"", std::nullopt},         {"verbose", std::nullopt}};
    // Names match only in lower case; "Info" and unknown words give nullopt.
    for (const auto& [name, level] : cases) EXPECT_EQ(logLevelNamed(name), level) << name;
}

TEST_F(LogTest, TheJournalIsRecognisedByTheStreamItNamed) {
    struct stat error {};
    ASSERT_EQ(fstat(STDERR_FILENO, &error), 0);
    // JOURNAL_STREAM holds "device:inode", and only the pair of this process's standard error
    // counts as the journal.
    const std::string ours = std::to_string(error.st_dev) + ":" + std::to_string(error.st_ino);
    const std::vector<std::pair<const char*, bool>> cases{
        {nullptr, false}, {"", false}, {"1:2", false}, {ours.c_str(), true}};
    for (const auto& [stream, journal] : cases) {
        if (stream)
            setenv("JOURNAL_STREAM", stream, 1);
        else
            unsetenv("JOURNAL_STREAM");
        EXPECT_EQ(standardErrorIsJournal(), journal) << (stream ? stream : "(unset)");
    }
    // Unset so later tests do not see the value.
    unsetenv("JOURNAL_STREAM");
}

TEST_F(LogTest, LinesOfManyThreadsNeverInterleave) {
    // Small enough in all that the pipe holds every line before the test reads it.
    const std::string message(200, 'x');
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) logLine(LogLevel::Info, message);
        });
    }
    for (std::thread& thread : threads) thread.join();
    const std::string text = written();
    const std::string line = "k3test: " + message + "\n";
    // 8 threads × 20 calls is 160 lines of 8 + 200 + 1 = 209 bytes each.
    ASSERT_EQ(text.size(), 160 * line.size());
    for (size_t at = 0; at < text.size(); at += line.size()) {
        // Every slice must be a whole line, so a line cut into by another thread's write fails
        // here.
        ASSERT_EQ(text.compare(at, line.size(), line), 0) << "at " << at;
    }
}

}  // namespace
}  // namespace k3
