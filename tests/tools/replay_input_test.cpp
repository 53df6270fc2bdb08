// k3replay's command line, read without running the tool.
#include "tools/k3replay/replay_options.h"

#include "k3/version.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace k3 {
namespace {

// With only a file, the defaults are: the default plan spec, 3 periods, live 0, no ticks and
// honest off.
TEST(ReplayArguments, DefaultsWithOnlyAFile) {
    const ParsedArguments parsed = parseReplayArguments({"draws.txt"});
    // If parsing failed, the failure message shows the stop's error, or nothing when there is no
    // stop either.
    ASSERT_TRUE(parsed.options) << (parsed.stop ? parsed.stop->error : "");
    EXPECT_EQ(parsed.options->spec, "独胆定1码");
    EXPECT_EQ(parsed.options->periods, 3);
    EXPECT_EQ(parsed.options->live, 0u);
    EXPECT_FALSE(parsed.options->ticks);
    EXPECT_FALSE(parsed.options->honest);
    EXPECT_EQ(parsed.options->file, "draws.txt");
}

// This mixes the "--name value" and "--name=value" forms. A lone "-" is kept as the file name, and
// the tool reads it as standard input.
TEST(ReplayArguments, EveryOptionInBothForms) {
    const ParsedArguments parsed = parseReplayArguments(
        {"--plan", "百位定3码", "--periods=2", "--live", "5", "--ticks=1000,7", "--honest", "-"});
    ASSERT_TRUE(parsed.options) << (parsed.stop ? parsed.stop->error : "");
    EXPECT_EQ(parsed.options->spec, "百位定3码");
    EXPECT_EQ(parsed.options->periods, 2);
    EXPECT_EQ(parsed.options->live, 5u);
    ASSERT_TRUE(parsed.options->ticks);
    EXPECT_EQ(parsed.options->ticks->start, 1000u);
    EXPECT_EQ(parsed.options->ticks->step, 7u);
    EXPECT_TRUE(parsed.options->honest);
    EXPECT_EQ(parsed.options->file, "-");
}

TEST(ReplayArguments, LargestTicksAndAFileAfterTheEndOfOptions) {
    // 4294967295 is 2^32−1, the largest accepted start, and a step of 0 is allowed. "--" ends
    // option parsing, so "--odd-name" becomes the file.
    const ParsedArguments parsed = parseReplayArguments({"--ticks", "4294967295,0", "--", "--odd-name"});
    ASSERT_TRUE(parsed.options) << (parsed.stop ? parsed.stop->error : "");
    EXPECT_EQ(parsed.options->ticks->start, 4294967295u);
    EXPECT_EQ(parsed.options->file, "--odd-name");
}

// Help and version stop parsing with status 0 and their text as output, so FILE is not required
// for them.
TEST(ReplayArguments, HelpAndVersionNeedNoFile) {
    const ParsedArguments help = parseReplayArguments({"--help"});
    ASSERT_TRUE(help.stop);
    EXPECT_EQ(help.stop->exitStatus, 0);
    EXPECT_EQ(help.stop->output, kReplayUsage);
    const ParsedArguments version = parseReplayArguments({"--version"});
    ASSERT_TRUE(version.stop);
    EXPECT_EQ(version.stop->exitStatus, 0);
    EXPECT_EQ(version.stop->output, "k3replay " + std::string(kVersion) + "\n");
}

struct BadArguments {
    std::vector<std::string> arguments;
    // A substring that must appear in the stop's error.
    const char* error;
};

void PrintTo(const BadArguments& bad, std::ostream* out) {
    for (const std::string& argument : bad.arguments) {
        *out << argument << ' ';
    }
}

class WrongArguments : public ::testing::TestWithParam<BadArguments> {};

// A refusal has no options and a stop with status 2, empty output, and an error that starts with
// "k3replay: " and contains the reason.
TEST_P(WrongArguments, AreRefusedWithAReason) {
    const ParsedArguments parsed = parseReplayArguments(GetParam().arguments);
    EXPECT_FALSE(parsed.options);
    ASSERT_TRUE(parsed.stop);
    EXPECT_EQ(parsed.stop->exitStatus, 2);
    EXPECT_TRUE(parsed.stop->output.empty());
    EXPECT_NE(parsed.stop->error.find(GetParam().error), std::string::npos) << parsed.stop->error;
    EXPECT_TRUE(parsed.stop->error.starts_with("k3replay: ")) << parsed.stop->error;
}

// --periods must be a whole number from 1 to 3, so 4, 0 and "2x" fail. --live rejects a sign, an
// empty value and a value too large to parse. --ticks needs both START and STEP, caps START at
// 2^32−1 (4294967296 fails) and rejects full-width digits. --plan given last lacks its value, "="
// on a flag is refused, and a second file name is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongArguments,
    ::testing::Values(BadArguments{{}, "FILE is required"},
                      BadArguments{{"--verbose", "f"}, "not expected: --verbose"},
                      BadArguments{{"-x", "f"}, "not expected: -x"},
                      BadArguments{{"--periods", "4", "f"}, "--periods: bad number (1 to 3): 4"},
                      BadArguments{{"--periods", "0", "f"}, "--periods: bad number"},
                      BadArguments{{"--periods", "2x", "f"}, "--periods: bad number"},
                      BadArguments{{"--live", "-1", "f"}, "--live: bad number"},
                      BadArguments{{"--live", "", "f"}, "--live: bad number"},
                      BadArguments{{"--live", "99999999999", "f"}, "--live: bad number"},
                      BadArguments{{"--ticks", "1000", "f"}, "--ticks: bad number (START,STEP)"},
                      BadArguments{{"--ticks", "1000,", "f"}, "--ticks: bad number"},
                      BadArguments{{"--ticks", "4294967296,1", "f"}, "--ticks: bad number"},
                      BadArguments{{"--ticks", "１０,7", "f"}, "--ticks: bad number"},
                      BadArguments{{"f", "--plan"}, "--plan: 1 required TEXT missing"},
                      BadArguments{{"--honest=yes", "f"}, "disallowed flag override"},
                      BadArguments{{"a", "b"}, "not expected: b"}));

}  // namespace
}  // namespace k3
