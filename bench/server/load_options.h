// The command line of the load generator.
#pragma once

#include "cli/command_line.h"

#include <string>
#include <variant>
#include <vector>

namespace k3::bench {

// probe: GET a path; call: a handshake and a "newestdraw" call; handshake: handshakes only;
// wrongkey: calls of random hex that no handed-out key opens; forecast: "getforecast" calls of
// the most keys a call may name, under one key per connection.
enum class LoadMode { Probe, Call, Handshake, WrongKey, Forecast };

// The mode's name on the command line.
const char* modeName(LoadMode mode);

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
