// The command line of the load generator.
#pragma once

#include "tools/command_line.h"

#include <string>
#include <variant>
#include <vector>

namespace k3::bench {

enum class LoadMode { Probe, Call };

struct LoadOptions {
    std::string url;  // http://127.0.0.1:PORT
    LoadMode mode = LoadMode::Probe;
    int clients = 1;
    int seconds = 5;
    std::string probePath = "/newphase";
};

// The options, or what to print instead of running; only loopback addresses are accepted.
std::variant<LoadOptions, CommandLineStop> parseLoadOptions(const std::vector<std::string>& arguments);

}  // namespace k3::bench
