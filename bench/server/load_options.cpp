/*
 * Parses the load generator's command line into LoadOptions with CLI11, checking each value as it
 * is read: the URL must be a loopback address, the client count and run length stay within fixed
 * bounds, the path must start with a slash, and the mode is chosen by name from one table that
 * modeName also searches in reverse.
 */
#include "load_options.h"

#include <map>
#include <string>
#include <string_view>

namespace k3::bench {
namespace {

// Upper bounds of --clients and --seconds; CLI::Range accepts 1 up to these, inclusive.
constexpr int kMostClients = 1024;
constexpr int kLongestRun = 60;

bool isLoopback(std::string_view url) {
    return url.starts_with("http://127.0.0.1:") || url.starts_with("http://localhost:");
}

// CLI11 validators return an empty string to accept a value and a message to reject it.
CLI::Validator loopbackAddress() {
    return CLI::Validator(
        [](const std::string& url) { return isLoopback(url) ? "" : "not a loopback address: " + url; }, "",
        "");
}

CLI::Validator probePath() {
    return CLI::Validator(
        [](const std::string& path) { return path.starts_with("/") ? "" : "not a path: " + path; }, "", "");
}

// Built once on first use; the keys are the --mode values.
const std::map<std::string, LoadMode>& modes() {
    static const std::map<std::string, LoadMode> byName = {{"probe", LoadMode::Probe},
                                                           {"call", LoadMode::Call},
                                                           {"handshake", LoadMode::Handshake},
                                                           {"wrongkey", LoadMode::WrongKey},
                                                           {"forecast", LoadMode::Forecast}};
    return byName;
}

}  // namespace

// A linear search of the same table; the returned text lives in the static map, so it stays valid,
// and an unlisted value gives "".
const char* modeName(LoadMode mode) {
    for (const auto& [name, value] : modes()) {
        if (value == mode) {
            return name.c_str();
        }
    }
    return "";
}

// Options not given keep LoadOptions' defaults; help, version or a bad argument come back as a
// CommandLineStop instead.
std::variant<LoadOptions, CommandLineStop> parseLoadOptions(const std::vector<std::string>& arguments) {
    LoadOptions options;
    CLI::App app("Load generator for k3drawd (or any server of the probe) on loopback.", "k3drawd_load");
    addVersionFlag(app);
    app.add_option("--url", options.url, "http://127.0.0.1:PORT of the server")
        ->required()
        ->check(loopbackAddress());
    app.add_option("--mode", options.mode,
                   "probe: GET the probe path; call: handshake and newestdraw; handshake: handshakes only; "
                   "wrongkey: calls no key opens; forecast: getforecast of 100 periods")
        ->transform(CLI::CheckedTransformer(modes()));
    app.add_option("--clients", options.clients, "clients at once")->check(CLI::Range(1, kMostClients));
    app.add_option("--seconds", options.seconds, "length of the measured run")
        ->check(CLI::Range(1, kLongestRun));
    app.add_option("--path", options.probePath, "the probe's path (default /newphase)")->check(probePath());
    if (std::optional<CommandLineStop> stop = readCommandLine(app, arguments)) {
        return *stop;
    }
    return options;
}

}  // namespace k3::bench
