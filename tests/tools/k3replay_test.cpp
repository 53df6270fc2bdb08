// k3replay run as a process, on the small history file kept with the tests.
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace k3 {
namespace {

// The fixture folder comes from the K3_TEST_DATA_DIR macro; the history file and every
// expected-output file are read from it.
const std::filesystem::path kDataDir = K3_TEST_DATA_DIR;
const std::string kHistory = (kDataDir / "history_small.txt").string();
// The exact standard output when no draw produces a plan: two blank CRLF lines, a statistics line
// with every count at 0, and a last line with no line end. Two tests compare whole outputs against
// it, so any byte change here must match the tool.
const std::string kEmptyPlanBox =
    "\r\n\r\n当前计划统计：总计0期，中0期，挂0期，中奖率为0%\r\n彩票有风险，投注需谨慎！";

// Writes each argument followed by a space. The PrintTo overloads use it so that gtest names a
// failing case by its command line and not by a byte dump.
void printArguments(const std::vector<std::string>& arguments, std::ostream* out) {
    for (const std::string& argument : arguments) {
        *out << argument << ' ';
    }
}

// Each test gets its own TempDir in m_dir, so the files made by file() never carry over between
// tests.
class K3ReplayTest : public ::testing::Test {
protected:
    // Runs k3replay with the arguments and, when given, a file on standard input.
    test::ProgramRun run(const std::vector<std::string>& arguments, const std::string& input = {}) {
        test::ProgramStart start;
        start.input = input;
        return test::runProgram(K3REPLAY_PATH, arguments, start);
    }

    // Writes the bytes into a file with this name in the test's temporary folder and returns the
    // path, ready to pass as k3replay's FILE argument.
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = m_dir.file(name);
        test::writeBytes(path, bytes);
        return path;
    }

    test::TempDir m_dir;
};

// Holds the options only; the test appends the history file after them.
struct GoldenCase {
    std::vector<std::string> arguments;
    const char* expected;  // file in the test data folder
};

// Sits in the same namespace as GoldenCase, so gtest finds it through argument-dependent lookup
// when it prints a parameter.
void PrintTo(const GoldenCase& golden, std::ostream* out) { printArguments(golden.arguments, out); }

class K3ReplayGolden : public K3ReplayTest, public ::testing::WithParamInterface<GoldenCase> {};

// Requires exit status 0 and nothing on standard error. The output must equal the golden file byte
// for byte and must be the same on a second run, which catches output that changes from one run to
// the next.
TEST_P(K3ReplayGolden, PrintsThePlanBoxByteForByteOnEveryRun) {
    std::vector<std::string> arguments = GetParam().arguments;
    arguments.push_back(kHistory);
    const test::ProgramRun first = run(arguments);
    EXPECT_EQ(first.exitStatus, 0) << first.errors;
    EXPECT_EQ(first.errors, "");
    EXPECT_EQ(first.output, test::fileBytes(kDataDir / GetParam().expected));
    EXPECT_EQ(run(arguments).output, first.output);
}

// The cases cover --live with ticks 1000,7, --honest with a single period, and a position plan
// with ticks 500,3, --live 2 and two periods.
INSTANTIATE_TEST_SUITE_P(
    Runs, K3ReplayGolden,
    ::testing::Values(GoldenCase{{"--ticks", "1000,7", "--live", "5"}, "history_small_live5.expected"},
                      GoldenCase{{"--ticks", "1000,7", "--honest", "--periods", "1"},
                                 "history_small_honest_p1.expected"},
                      GoldenCase{{"--plan", "百位定3码", "--ticks", "500,3", "--live", "2", "--periods", "2"},
                                 "history_small_position_codes.expected"}));

TEST_F(K3ReplayTest, StandardInputReadsLikeAFile) {
    const test::ProgramRun fromFile = run({"--ticks", "1000,7", "--live", "3", kHistory});
    // Here kHistory is the file fed to standard input, and "-" is the FILE argument.
    const test::ProgramRun fromInput = run({"--ticks", "1000,7", "--live", "3", "-"}, kHistory);
    EXPECT_EQ(fromInput.exitStatus, 0) << fromInput.errors;
    EXPECT_EQ(fromInput.output, fromFile.output);
}

TEST_F(K3ReplayTest, LineEndsAndBlankLinesDoNotChangeTheReplay) {
    std::string messy;
    std::istringstream lines(test::fileBytes(kHistory));
    // getline drops each LF but keeps any CR. Every line then gets CRLF, an empty CRLF line and a
    // two-space line, so "a\n" becomes "a\r\n\r\n  \n".
    for (std::string line; std::getline(lines, line);) {
        messy += line + "\r\n\r\n  \n";
    }
    const test::ProgramRun clean = run({"--ticks", "1000,7", "--live", "5", kHistory});
    const test::ProgramRun crlf = run({"--ticks", "1000,7", "--live", "5", file("messy.txt", messy)});
    EXPECT_EQ(crlf.exitStatus, 0) << crlf.errors;
    EXPECT_EQ(crlf.output, clean.output);
}

TEST_F(K3ReplayTest, DrawsWithoutNumbersOrSeedsChangeNoPlan) {
    // The fields are separated by "|+|". The lines have too few fields, empty fields, a short
    // "1,2" field or a non-numeric "abc", and the file ends with a blank line; none of them may
    // change the plan.
    const std::string path =
        file("fields.txt", "x|+|20261210003\nx|+|20261210002|+||+|1,2\n|+||+||+||+|abc\n\n");
    const test::ProgramRun result = run({"--live", "1", path});
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(result.output, kEmptyPlanBox);
}

TEST_F(K3ReplayTest, AnEmptyFileGivesAnEmptyPlan) {
    const test::ProgramRun result = run({"--live", "3", file("empty.txt", "")});
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(result.output, kEmptyPlanBox);
}

TEST_F(K3ReplayTest, HelpPrintsTheUsage) {
    const test::ProgramRun result = run({"--help"});
    EXPECT_EQ(result.exitStatus, 0);
    // Only the start of the usage text is checked, so the text can grow without breaking the test.
    EXPECT_TRUE(result.output.starts_with("Usage: k3replay [--plan SPEC]")) << result.output;
}

struct ErrorCase {
    std::vector<std::string> arguments;
    // A substring that must appear in standard error, not the whole message.
    const char* message;
};

void PrintTo(const ErrorCase& error, std::ostream* out) { printArguments(error.arguments, out); }

class K3ReplayError : public K3ReplayTest, public ::testing::WithParamInterface<ErrorCase> {};

// Every refusal must exit with status 2 and write nothing to standard output.
TEST_P(K3ReplayError, ExitsWithStatusTwoAndAMessage) {
    std::vector<std::string> arguments = GetParam().arguments;
    // "NOT_UTF8" is a placeholder. The parameter values are built before any fixture exists, so
    // the file with the non-UTF-8 bytes can only be written here, inside this test's temporary
    // folder.
    for (std::string& argument : arguments) {
        if (argument == "NOT_UTF8") {
            argument = file("gbk.txt", "x|+|20261210001|+|\xBF\xAA\xBD\xB1|+|1,2,3|+|5\n");
        }
    }
    const test::ProgramRun result = run(arguments);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.output, "");
    // A substring match lets the message carry a prefix and the offending value around the
    // expected words.
    EXPECT_NE(result.errors.find(GetParam().message), std::string::npos) << result.errors;
}

// The cases are: an unknown option, a word for --periods, a semicolon in --ticks, a file that
// cannot be opened, a file that is not UTF-8, a plan spec the engine rejects, and no arguments at
// all.
INSTANTIATE_TEST_SUITE_P(
    Cases, K3ReplayError,
    ::testing::Values(ErrorCase{{"--fast", kHistory}, "not expected: --fast"},
                      ErrorCase{{"--periods", "three", kHistory}, "--periods: bad number"},
                      ErrorCase{{"--ticks", "1000;7", kHistory}, "--ticks: bad number"},
                      ErrorCase{{"/nonexistent/draws.txt"}, "cannot open /nonexistent/draws.txt"},
                      ErrorCase{{"NOT_UTF8"}, "is not UTF-8"},
                      ErrorCase{{"--plan", "吉林独胆定1码", kHistory},
                                "not a plan spec the plan engine knows: 吉林独胆定1码"},
                      ErrorCase{{}, "FILE is required"}));

}  // namespace
}  // namespace k3
