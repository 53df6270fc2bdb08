// Options take their value as the next argument or after "="; "--" ends the options.
#include "tools/k3replay/replay_options.h"

#include <charconv>
#include <limits>

namespace k3 {

// Given to readCommandLine as the --help text; it must name the options parseReplayArguments
// registers.
const std::string_view kReplayUsage =
    "Usage: k3replay [--plan SPEC] [--periods N] [--live K] [--ticks START,STEP] [--honest] FILE\n"
    "       k3replay [--plan SPEC] [--periods N] --page FILE\n"
    "\n"
    "Replays a saved draw history through the plan engine and prints the plan box text.\n"
    "FILE holds one draw a line, newest first: extra|+|period|+|drawTime|+|numbers|+|seed.\n"
    "Use - to read standard input.\n"
    "\n"
    "  --plan SPEC         plan spec, also the plan's name (default 独胆定1码)\n"
    "  --periods N         formula periods, 1 to 3 (default 3)\n"
    "  --live K            the K newest draws arrive as live draws after the start-up (default 0)\n"
    "  --ticks START,STEP  fake tick clock: START at its first read, STEP more at each later read\n"
    "  --honest            replay the history without knowing the next draw's numbers\n"
    "  --page              print the honest plan box k3drawd's page shows for the newest 50\n"
    "                      draws: each arrives live, seeded from its own draw time\n"
    "  --help              show this text\n"
    "  --version           show the version\n";

namespace {

// Plain decimal digits within [low, high]; anything else is no number.
std::optional<uint64_t> readNumber(std::string_view text, uint64_t low, uint64_t high) {
    // from_chars takes no sign and no spaces, and last != end rejects trailing text: "3x" fails,
    // "04" reads as 4. A value too large for uint64_t gives result_out_of_range and fails.
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    // The empty check makes "" fail on its own, whatever from_chars reports for empty input.
    if (text.empty() || error != std::errc() || last != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<TickSetting> readTicks(std::string_view text) {
    // Splits at the first comma: "100,5" gives start 100 and step 5. "100," fails on the empty
    // step, and "1,2,3" fails because "2,3" is no number.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    // Both parts are bounded to uint32_t, so the casts in the return cannot truncate.
    constexpr uint64_t kMaxTick = std::numeric_limits<uint32_t>::max();
    const auto start = readNumber(text.substr(0, comma), 0, kMaxTick);
    const auto step = readNumber(text.substr(comma + 1), 0, kMaxTick);
    if (!start || !step) {
        return std::nullopt;
    }
    return TickSetting{uint32_t(*start), uint32_t(*step)};
}

// A CLI11 check that the text is a plain decimal number within [low, high].
CLI::Validator numberWithin(uint64_t low, uint64_t high) {
    // The range text is built once and captured, so each failed check reports it, for example "bad
    // number (1 to 3): 4".
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [low, high, range](const std::string& text) {
            return readNumber(text, low, high) ? std::string() : "bad number (" + range + "): " + text;
        },
        "", "");
}

CLI::Validator tickSetting() {
    return CLI::Validator(
        [](const std::string& text) {
            return readTicks(text) ? std::string() : "bad number (START,STEP): " + text;
        },
        "", "");
}

}  // namespace

// The numeric options are read as text so the validators above see the raw argument; they are
// converted only after a successful parse, and an absent option keeps its default from
// ReplayOptions.
ParsedArguments parseReplayArguments(const std::vector<std::string>& arguments) {
    ReplayOptions options;
    std::string periods;
    std::string live;
    std::string ticks;
    CLI::App app("Replays a saved draw history through the plan engine.", "k3replay");
    addVersionFlag(app);
    app.add_option("--plan", options.spec);
    app.add_option("--periods", periods)->check(numberWithin(1, 3));
    app.add_option("--live", live)->check(numberWithin(0, std::numeric_limits<uint32_t>::max()));
    app.add_option("--ticks", ticks)->check(tickSetting());
    // disable_flag_override rejects forms such as --honest=false, so the flag can only be present
    // or absent.
    CLI::Option* honest = app.add_flag("--honest", options.honest)->disable_flag_override();
    // --page runs its own honest, all-live replay, so it refuses --honest, --live and --ticks on
    // the same command line.
    app.add_flag("--page", options.page)
        ->disable_flag_override()
        ->excludes(honest)
        ->excludes(app.get_option("--live"))
        ->excludes(app.get_option("--ticks"));
    app.add_option("FILE", options.file)->required();
    if (std::optional<CommandLineStop> stop = readCommandLine(app, arguments, kReplayUsage)) {
        return {std::nullopt, std::move(stop)};
    }
    // The checks above have read these once already, so they hold numbers.
    if (!periods.empty()) options.periods = int32_t(*readNumber(periods, 1, 3));
    // As with periods, the check already bounded the text to uint32_t, so the dereference cannot
    // meet an empty optional.
    if (!live.empty()) options.live = std::size_t(*readNumber(live, 0, std::numeric_limits<uint32_t>::max()));
    if (!ticks.empty()) options.ticks = readTicks(ticks);
    return {options, std::nullopt};
}

}  // namespace k3
