// Options with a value are read by a table of readers; validation happens as they are read.
#include "server/server_options.h"

#include "server/draw_commands.h"

#include <functional>
#include <map>

namespace k3 {
namespace {

// The longest random-draw interval, one day in seconds.
constexpr int64_t kLongestInterval = 86400;

// At most nine digits keeps every accepted value below 1,000,000,000, so the later stoi and stoll
// calls cannot overflow.
bool allDigits(std::string_view text) {
    return !text.empty() && text.size() <= 9 &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "HOST:PORT"; the host may be an IPv6 address in brackets.
bool readListen(const std::string& text, ServerOptions& options) {
    // The last colon separates the port, so the colons of an IPv6 host stay in it: "[::1]:8080"
    // gives host "[::1]" and port 8080; a leading colon, as in ":80", leaves no host and is
    // refused.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || !allDigits(text.substr(colon + 1))) {
        return false;
    }
    std::string host = text.substr(0, colon);
    // Brackets are stripped only as a pair, so "[::1]" becomes "::1" and "[]" becomes empty, which
    // the next check refuses.
    if (host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const int port = std::stoi(text.substr(colon + 1));
    // Port 0 is accepted; ports above 65535 are not.
    if (host.empty() || port > 65535) {
        return false;
    }
    options.host = host;
    options.port = port;
    return true;
}

bool readInterval(const std::string& text, ServerOptions& options) {
    // Accepts 1 to 86400 seconds, so "0" and "86401" are refused.
    if (!allDigits(text) || std::stoll(text) < 1 || std::stoll(text) > kLongestInterval) {
        return false;
    }
    options.intervalSeconds = std::stoll(text);
    return true;
}

bool readLink(const std::string& text, ServerOptions& options) {
    // The split is at the first '=', so the URL may contain '=': "a=b=c" gives name "a" and URL
    // "b=c". An empty name or URL is refused.
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
        return false;
    }
    const std::string name = text.substr(0, equals);
    // A name already given is refused; links keep the order of the command line.
    for (const auto& link : options.links) {
        if (link.first == name) {
            return false;
        }
    }
    options.links.emplace_back(name, text.substr(equals + 1));
    return true;
}

bool readUrl(const std::string& text, std::string& target) {
    // Only the scheme prefix is checked.
    if (!text.starts_with("http://") && !text.starts_with("https://")) {
        return false;
    }
    target = text;
    return true;
}

bool readSource(const std::string& text, ServerOptions& options) {
    // Exactly "random" or "feed"; anything else is refused.
    if (text != "random" && text != "feed") {
        return false;
    }
    options.source = text == "feed" ? DrawOrigin::Feed : DrawOrigin::Random;
    return true;
}

bool readText(const std::string& text, std::string& target) {
    // The value is stored first, but an empty one makes the reader fail, which ends parsing with
    // an error.
    target = text;
    return !text.empty();
}

using ValueReader = std::function<bool(const std::string& value, ServerOptions& options)>;

const std::map<std::string, ValueReader>& valueOptions() {
    // Built once on first use; each entry maps the exact option text to the reader of its value.
    static const std::map<std::string, ValueReader> readers = {
        {"--listen", readListen},
        {"--db", [](const std::string& v, ServerOptions& o) { return readText(v, o.databasePath); }},
        {"--interval", readInterval},
        {"--public-url", [](const std::string& v, ServerOptions& o) { return readUrl(v, o.publicUrl); }},
        {"--offer-version",
         [](const std::string& v, ServerOptions& o) { return readText(v, o.offerVersion); }},
        {"--offer-file", [](const std::string& v, ServerOptions& o) { return readText(v, o.offerFile); }},
        {"--link", readLink},
        {"--source", readSource},
        {"--admin-token-file",
         [](const std::string& v, ServerOptions& o) { return readText(v, o.adminTokenFile); }},
    };
    return readers;
}

}  // namespace

// Arguments are read left to right; a later value of the same option overwrites the earlier one,
// except --link, which appends. The first failure ends parsing with its message, and --help does
// not stop the loop, so a bad option after it still fails.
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
        // The next argument is taken as the value whatever it looks like: "--db --quiet" sets the
        // database path to "--quiet".
        const std::string& value = arguments[++i];
        if (!reader->second(value, options)) {
            return {std::nullopt, "bad value for " + argument + ": " + value};
        }
    }
    // The offered version and its file must be given together or not at all.
    if (options.offerVersion.empty() != options.offerFile.empty()) {
        return {std::nullopt, "--offer-version and --offer-file go together"};
    }
    const bool fed = options.source == DrawOrigin::Feed;
    // Any value readInterval accepted is at least 1, so giving --interval together with feed trips
    // this.
    if (fed && options.intervalSeconds > 0) {
        return {std::nullopt, "--interval is for random draws; fed draws follow the daily timetable"};
    }
    // The admin token file is accepted only with fed draws.
    if (!fed && !options.adminTokenFile.empty()) {
        return {std::nullopt, "--admin-token-file needs --source feed"};
    }
    // Success carries an empty message.
    return {options, ""};
}

std::string serverUsage() {
    // The draw commands' usage text is appended after the options.
    return "Usage: k3drawd [options]\n"
           "The draw service: draws on a schedule, keeps them in SQLite and serves them to the client.\n"
           "  --listen HOST:PORT     address to listen on (default 127.0.0.1:19200; port 0 picks a free "
           "one)\n"
           "  --db PATH              SQLite database (default k3drawd.sqlite3)\n"
           "  --source random|feed   random draws for demonstrations (default), or the official\n"
           "                         results fed in by import, add or the admin endpoints\n"
           "  --admin-token-file PATH  with feed: POST /admin/draw and GET /admin/draws, for\n"
           "                         callers with \"Authorization: Bearer <the file's token>\"\n"
           "  --interval SECONDS     random draws every SECONDS seconds instead of the daily timetable\n"
           "  --public-url URL       base address written into the init reply (default http://HOST:PORT)\n"
           "  --offer-version V      offer version V as an update ...\n"
           "  --offer-file PATH      ... with this file, served under /download/NAME\n"
           "  --link NAME=URL        a link of the link bar (repeatable, in order)\n"
           "  --quiet                no log line for each new draw\n"
           "  --help                 this text\n\n" +
           drawCommandsUsage();
}

}  // namespace k3
