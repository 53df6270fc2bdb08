// Options with a value are read by a table of readers; validation happens as they are read.
#include "server/server_options.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace k3 {
namespace {

constexpr int64_t kLongestInterval = 86400;
constexpr int64_t kLongestTimeout = 86400;
constexpr int64_t kLargestCount = 100'000'000;

bool allDigits(std::string_view text) {
    return !text.empty() && text.size() <= 9 &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A whole number from minimum to maximum, written in decimal digits.
std::optional<int64_t> readNumber(const std::string& text, int64_t minimum, int64_t maximum) {
    if (!allDigits(text) || std::stoll(text) < minimum || std::stoll(text) > maximum) {
        return std::nullopt;
    }
    return std::stoll(text);
}

bool readSeconds(const std::string& text, std::chrono::seconds& target) {
    const std::optional<int64_t> seconds = readNumber(text, 1, kLongestTimeout);
    if (seconds) {
        target = std::chrono::seconds(*seconds);
    }
    return seconds.has_value();
}

bool readCount(const std::string& text, int64_t minimum, size_t& target) {
    const std::optional<int64_t> count = readNumber(text, minimum, kLargestCount);
    if (count) {
        target = static_cast<size_t>(*count);
    }
    return count.has_value();
}

// "HOST:PORT"; the host may be an IPv6 address in brackets.
bool readListen(const std::string& text, ServerOptions& options) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || !allDigits(text.substr(colon + 1))) {
        return false;
    }
    std::string host = text.substr(0, colon);
    if (host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const int port = std::stoi(text.substr(colon + 1));
    if (host.empty() || port > 65535) {
        return false;
    }
    options.host = host;
    options.port = port;
    return true;
}

bool readInterval(const std::string& text, ServerOptions& options) {
    if (!allDigits(text) || std::stoll(text) < 1 || std::stoll(text) > kLongestInterval) {
        return false;
    }
    options.intervalSeconds = std::stoll(text);
    return true;
}

bool readLink(const std::string& text, ServerOptions& options) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
        return false;
    }
    const std::string name = text.substr(0, equals);
    for (const auto& link : options.links) {
        if (link.first == name) {
            return false;
        }
    }
    options.links.emplace_back(name, text.substr(equals + 1));
    return true;
}

bool readUrl(const std::string& text, std::string& target) {
    if (!text.starts_with("http://") && !text.starts_with("https://")) {
        return false;
    }
    target = text;
    return true;
}

bool readText(const std::string& text, std::string& target) {
    target = text;
    return !text.empty();
}

using ValueReader = std::function<bool(const std::string& value, ServerOptions& options)>;

const std::map<std::string, ValueReader>& valueOptions() {
    static const std::map<std::string, ValueReader> readers = {
        {"--listen", readListen},
        {"--db", [](const std::string& v, ServerOptions& o) { return readText(v, o.databasePath); }},
        {"--interval", readInterval},
        {"--public-url", [](const std::string& v, ServerOptions& o) { return readUrl(v, o.publicUrl); }},
        {"--offer-version",
         [](const std::string& v, ServerOptions& o) { return readText(v, o.offerVersion); }},
        {"--offer-file", [](const std::string& v, ServerOptions& o) { return readText(v, o.offerFile); }},
        {"--link", readLink},
        {"--request-timeout",
         [](const std::string& v, ServerOptions& o) { return readSeconds(v, o.limits.requestTimeout); }},
        {"--idle-timeout",
         [](const std::string& v, ServerOptions& o) { return readSeconds(v, o.limits.idleTimeout); }},
        {"--max-header",
         [](const std::string& v, ServerOptions& o) { return readCount(v, 1024, o.limits.maxHeaderBytes); }},
        {"--max-body",
         [](const std::string& v, ServerOptions& o) { return readCount(v, 1, o.limits.maxBodyBytes); }},
        {"--max-connections",
         [](const std::string& v, ServerOptions& o) { return readCount(v, 1, o.limits.maxConnections); }},
        {"--max-per-address",
         [](const std::string& v, ServerOptions& o) { return readCount(v, 0, o.limits.maxPerAddress); }},
    };
    return readers;
}

}  // namespace

OptionsResult parseServerOptions(const std::vector<std::string>& arguments) {
    ServerOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--quiet") {
            options.quiet = true;
            continue;
        }
        const auto reader = valueOptions().find(argument);
        if (reader == valueOptions().end()) {
            return {std::nullopt, "unknown option " + argument};
        }
        if (i + 1 == arguments.size()) {
            return {std::nullopt, argument + " needs a value"};
        }
        const std::string& value = arguments[++i];
        if (!reader->second(value, options)) {
            return {std::nullopt, "bad value for " + argument + ": " + value};
        }
    }
    if (options.offerVersion.empty() != options.offerFile.empty()) {
        return {std::nullopt, "--offer-version and --offer-file go together"};
    }
    return {options, ""};
}

std::string serverUsage() {
    return "Usage: k3drawd [options]\n"
           "The draw service: draws on a schedule, keeps them in SQLite and serves them to the client.\n"
           "  --listen HOST:PORT     address to listen on (default 127.0.0.1:19200; port 0 picks a free "
           "one)\n"
           "  --db PATH              SQLite database (default k3drawd.sqlite3)\n"
           "  --interval SECONDS     draw every SECONDS seconds instead of the daily timetable\n"
           "  --public-url URL       base address written into the init reply (default http://HOST:PORT)\n"
           "  --offer-version V      offer version V as an update ...\n"
           "  --offer-file PATH      ... with this file, served under /download/NAME\n"
           "  --link NAME=URL        a link of the link bar (repeatable, in order)\n"
           "  --request-timeout SECONDS  a request's header and body must come within this (default 10)\n"
           "  --idle-timeout SECONDS  an idle keep-alive connection is closed after this (default 30)\n"
           "  --max-header BYTES     largest request header (default 8192; larger: 431)\n"
           "  --max-body BYTES       largest request body (default 65536; larger: 413)\n"
           "  --max-connections N    most connections open at once (default 20000)\n"
           "  --max-per-address N    most connections open at once from one address (default 1024; 0: no "
           "cap)\n"
           "  --quiet                no log line for each new draw\n"
           "  --help                 this text\n";
}

}  // namespace k3
