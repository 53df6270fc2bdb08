// The command line of k3replay: what to replay and how.
#pragma once

#include "cli/command_line.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k3 {

// The tick clock of a replay: first reads start, every later read is step more.
struct TickSetting {
    uint32_t start = 0;
    uint32_t step = 0;
};

struct ReplayOptions {
    std::string spec = "独胆定1码";
    int32_t periods = 3;
    std::size_t live = 0;
    std::optional<TickSetting> ticks;  // none: the real clock
    bool honest = false;
    bool page = false;  // the page's honest plan over the file's newest draws
    std::string file;  // "-" for standard input
};

struct ParsedArguments {
    std::optional<ReplayOptions> options;  // none when the program stops instead of running
    std::optional<CommandLineStop> stop;   // for --help, --version and a wrong command line
};

// Reads the arguments after the program name.
ParsedArguments parseReplayArguments(const std::vector<std::string>& arguments);

extern const std::string_view kReplayUsage;

}  // namespace k3
