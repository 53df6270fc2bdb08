// Every option with a value has a reader that checks it as it stores it.
#include "server/app/server_options.h"

#include "platform/text.h"
#include "server/http/client_address.h"
#include "server/app/database_location.h"
#include "server/app/draw_commands.h"

#include <chrono>
#include <functional>
#include <optional>

namespace k3 {
namespace {

// Upper bound in seconds for --interval, applied in readInterval together with a lower bound of 1,
// so 0 and anything above 86400 are refused.
constexpr int64_t kLongestInterval = 86400;
// Upper bound in seconds for --request-timeout and --idle-timeout, applied through readSeconds,
// which also refuses 0.
constexpr int64_t kLongestTimeout = 86400;
// Upper bound for every count read by readCount. Nine digits pass allDigits up to 999999999, so
// this check is what refuses a value such as 200000000.
constexpr int64_t kLargestCount = 100'000'000;

// Digits short enough for std::stoll.
bool allDigits(std::string_view text) { return text.size() <= 9 && isDecimalDigits(text); }

// A whole number from minimum to maximum, written in decimal digits.
std::optional<int64_t> readNumber(const std::string& text, int64_t minimum, int64_t maximum) {
    // The digit check runs first and short-circuits, so a sign, a space or a letter is refused
    // before std::stoll is reached, and a value that passes has at most nine digits and fits
    // int64_t. Example with bounds 1 and 86400: "0" and "86401" give nullopt, "60" gives 60.
    if (!allDigits(text) || std::stoll(text) < minimum || std::stoll(text) > maximum) {
        return std::nullopt;
    }
    return std::stoll(text);
}

bool readSeconds(const std::string& text, std::chrono::seconds& target) {
    // Both timeouts share one range, 1 to kLongestTimeout seconds; a refused text leaves the
    // target unchanged.
    const std::optional<int64_t> seconds = readNumber(text, 1, kLongestTimeout);
    if (seconds) {
        target = std::chrono::seconds(*seconds);
    }
    return seconds.has_value();
}

bool readCount(const std::string& text, int64_t minimum, size_t& target) {
    // The caller's minimum lets each limit pick its own floor: 1024 for --max-header, 0 for
    // --max-per-address where 0 means no cap, and 1 elsewhere. The cast to size_t is exact because
    // the value lies between 0 and kLargestCount.
    const std::optional<int64_t> count = readNumber(text, minimum, kLargestCount);
    if (count) {
        target = static_cast<size_t>(*count);
    }
    return count.has_value();
}

// "HOST:PORT"; the host may be an IPv6 address in brackets.
bool readHostPort(const std::string& text, std::string& targetHost, int& targetPort) {
    // The last colon splits host from port, so an IPv6 address keeps its own colons in the host:
    // "[::1]:8080" gives host "[::1]" and port text "8080".
    const size_t colon = text.rfind(':');
    // colon == 0 refuses an empty host before host.front() and host.back() are read. The port text
    // must be at most nine digits, so std::stoi below gets a value that fits an int.
    if (colon == std::string::npos || colon == 0 || !allDigits(text.substr(colon + 1))) {
        return false;
    }
    std::string host = text.substr(0, colon);
    // Only a matching pair of brackets is stripped, so "[::1]" becomes "::1" while "[::1" stays as
    // written.
    if (host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const int port = std::stoi(text.substr(colon + 1));
    // After stripping, "[]:80" leaves an empty host and is refused. Port 0 passes and asks for any
    // free port; anything above 65535 is refused.
    if (host.empty() || port > 65535) {
        return false;
    }
    // Both targets are written only after every check has passed, so a refused value leaves host
    // and port at their earlier values.
    targetHost = host;
    targetPort = port;
    return true;
}

bool readInterval(const std::string& text, ServerOptions& options) {
    // Same rule as readNumber, with bounds 1 and kLongestInterval. Because 0 can never be stored
    // here, checkCombinations can take a value above 0 to mean --interval was given.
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
    // A name already in the list refuses the value, so each name appears once in the link bar; the
    // list keeps command-line order.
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
    // The value is stored even when empty, but false makes addReadOption throw, so an empty value
    // stops the parse.
    return !text.empty();
}

// An option whose value a reader checks and stores; a value it refuses stops the parse.
CLI::Option* addReadOption(CLI::App& app, const std::string& name, const std::string& valueName,
                           const std::string& description, std::function<bool(const std::string&)> reader) {
    // The option's callback runs the reader on the value and turns a refusal into
    // CLI::ValidationError naming the option, which CLI11 reports as a command-line error.
    // type_name sets the placeholder shown in the help.
    return app.add_option_function<std::string>(
           name,
           [name, reader](const std::string& value) {
               if (!reader(value)) throw CLI::ValidationError(name, "bad value: " + value);
           },
           description)
        ->type_name(valueName);
}

// The address, the store, where the draws come from and what clients are told.
void addServiceOptions(CLI::App& app, ServerOptions& options) {
    // A default-built ServerOptions only supplies the defaults quoted in the help texts; the
    // readers write into options.
    const ServerOptions defaults;
    addReadOption(app, "--listen", "HOST:PORT",
                  "address to listen on (default " + defaults.host + ":" + std::to_string(defaults.port) +
                      "; port 0 picks a free one)",
                  [&](const std::string& v) { return readHostPort(v, options.host, options.port); });
    addReadOption(app, "--db", "PATH|URL",
                  "SQLite file, or a postgresql:// URL for a PostgreSQL database (default " +
                      defaults.databasePath + ")",
                  [&](const std::string& v) { return readText(v, options.databasePath); });
    addReadOption(app, "--db-password-file", "PATH", kDbPasswordFileHelp,
                  [&](const std::string& v) { return readText(v, options.databasePasswordFile); });
    app.add_option_function<std::string>(
           "--source",
           [&options](const std::string& v) {
               // The IsMember check below refuses any other text, so v here is only "random" or
               // "feed".
               options.source = v == "feed" ? DrawOrigin::Feed : DrawOrigin::Random;
           },
           "random draws for demonstrations (default), or the official results fed in by "
           "\"k3drawd import\", \"k3drawd add\" or the admin endpoints")
        ->type_name("SOURCE")
        ->check(CLI::IsMember({"random", "feed"}));
    addReadOption(app, "--admin-token-file", "PATH",
                  "with --source feed: POST /admin/draw and GET /admin/draws for callers with "
                  "\"Authorization: Bearer <the file's token>\"",
                  [&](const std::string& v) { return readText(v, options.adminTokenFile); });
    addReadOption(app, "--admin-listen", "HOST:PORT",
                  "address of GET /metrics and of the admin endpoints (default " + defaults.adminHost + ":" +
                      std::to_string(defaults.adminPort) +
                      " with an admin token, else none; port 0 picks a free one); keep it private: it is "
                      "never served on --listen",
                  [&](const std::string& v) {
                      // The flag is set before the address is read. If readHostPort refuses the
                      // value the whole parse stops, so the flag only takes effect on success.
                      options.adminListen = true;
                      return readHostPort(v, options.adminHost, options.adminPort);
                  });
    addReadOption(app, "--interval", "SECONDS",
                  "random draws every SECONDS seconds instead of the daily timetable",
                  [&](const std::string& v) { return readInterval(v, options); });
    addReadOption(app, "--public-url", "URL",
                  "base address written into the init reply (default http://HOST:PORT)",
                  [&](const std::string& v) { return readUrl(v, options.publicUrl); });
}

// The update offered and the link bar, both written into the init reply.
void addInitOptions(CLI::App& app, ServerOptions& options) {
    // Both offer options store straight into options. Each validator returns an empty string to
    // accept and a message to refuse, as CLI11's Validator expects.
    CLI::Option* offerVersion =
        app.add_option("--offer-version", options.offerVersion, "offer version V as an update ...")
            ->type_name("V")
            ->check(CLI::Validator([](const std::string& v) { return v.empty() ? "empty version" : ""; }, "",
                                   ""));
    CLI::Option* offerFile =
        app.add_option("--offer-file", options.offerFile, "... with this file, served under /download/NAME")
            ->type_name("PATH")
            ->check(
                CLI::Validator([](const std::string& v) { return v.empty() ? "empty path" : ""; }, "", ""));
    // These two needs calls make the offer all or nothing: giving only --offer-version or only
    // --offer-file is a command-line error.
    offerVersion->needs(offerFile);
    offerFile->needs(offerVersion);
    app.add_option_function<std::vector<std::string>>(
           "--link",
           [&options](const std::vector<std::string>& links) {
               // CLI11 gathers every --link value and calls this once, so links are read in
               // command-line order, and a refused one is named in the error.
               for (const std::string& link : links) {
                   if (!readLink(link, options)) throw CLI::ValidationError("--link", "bad value: " + link);
               }
           },
           "a link of the link bar (repeatable, in order)")
        ->type_name("NAME=URL");
}

// What one connection, and one client, may take of the service.
void addLimitOptions(CLI::App& app, TransportLimits& limits) {
    const TransportLimits defaults;
    // The parenthesis is opened but not closed, so each help text can add more before its own ")":
    // " (default N" followed by "; larger: 431)" reads " (default N; larger: 431)".
    const auto byDefault = [](auto value) { return " (default " + std::to_string(value); };
    addReadOption(app, "--request-timeout", "SECONDS",
                  "a request's header and body must come within this of its first byte" +
                      byDefault(defaults.requestTimeout.count()) + ")",
                  [&](const std::string& v) { return readSeconds(v, limits.requestTimeout); });
    addReadOption(app, "--idle-timeout", "SECONDS",
                  "an idle keep-alive connection is closed after this" + byDefault(defaults.idleTimeout.count()) +
                      ")",
                  [&](const std::string& v) { return readSeconds(v, limits.idleTimeout); });
    addReadOption(app, "--max-header", "BYTES",
                  "largest request header" + byDefault(defaults.maxHeaderBytes) + "; larger: 431)",
                  [&](const std::string& v) { return readCount(v, 1024, limits.maxHeaderBytes); });
    addReadOption(app, "--max-body", "BYTES",
                  "largest request body" + byDefault(defaults.maxBodyBytes) + "; larger: 413)",
                  [&](const std::string& v) { return readCount(v, 1, limits.maxBodyBytes); });
    addReadOption(app, "--max-connections", "N",
                  "most connections open at once" + byDefault(defaults.maxConnections) + ")",
                  [&](const std::string& v) { return readCount(v, 1, limits.maxConnections); });
    addReadOption(app, "--max-per-address", "N",
                  "most connections open at once from one address" + byDefault(defaults.maxPerAddress) +
                      "; 0: no cap)",
                  [&](const std::string& v) { return readCount(v, 0, limits.maxPerAddress); });
    addReadOption(app, "--max-streams", "N",
                  "most event streams held at once; more: 503" + byDefault(defaults.maxStreams) + ")",
                  [&](const std::string& v) { return readCount(v, 1, limits.maxStreams); });
    addReadOption(app, "--max-streams-per-address", "N",
                  "most event streams held at once for one client, also through a trusted proxy; more: 429" +
                      byDefault(defaults.maxStreamsPerAddress) + ")",
                  [&](const std::string& v) { return readCount(v, 1, limits.maxStreamsPerAddress); });
    addReadOption(app, "--admin-max-connections", "N",
                  "most connections open at once on --admin-listen, apart from --max-connections" +
                      byDefault(defaults.maxPrivateConnections) + ")",
                  [&](const std::string& v) { return readCount(v, 1, limits.maxPrivateConnections); });
    app.add_option_function<std::vector<std::string>>(
           "--trusted-proxy",
           [&limits](const std::vector<std::string>& proxies) {
               for (const std::string& proxy : proxies) {
                   // Each proxy is stored in the form canonicalAddress gives, so two spellings of
                   // one address become one entry in the set; text that is not an IP address stops
                   // the parse.
                   const std::optional<std::string> address = canonicalAddress(proxy);
                   if (!address) throw CLI::ValidationError("--trusted-proxy", "not an IP address: " + proxy);
                   limits.trustedProxies.insert(*address);
               }
           },
           "a load balancer's address (repeatable): its connections to --listen have no per-address cap "
           "and a request through it comes from the client in X-Real-IP or X-Forwarded-For")
        ->type_name("ADDR");
}

// Options that only make sense together are checked once all are read.
// How much goes to the log. --quiet leaves out the lines of ordinary events, never an operator's
// write, a warning or an error.
void addLogOptions(CLI::App& app, ServerOptions& options) {
    CLI::Option* quiet = app.add_flag_callback(
        "--quiet", [&options] { options.logLevel = LogLevel::Notice; },
        "no log line for each new draw (as --log-level notice)");
    addReadOption(app, "--log-level", "LEVEL",
                  "error, warning, notice, info (default) or debug: the least urgent lines written",
                  [&options](const std::string& v) {
                      // logLevelNamed gives nullopt for an unknown name, which leaves logLevel
                      // unchanged and makes addReadOption refuse the value. The excludes call
                      // below makes giving both --log-level and --quiet an error.
                      const std::optional<LogLevel> level = logLevelNamed(v);
                      if (level) options.logLevel = *level;
                      return level.has_value();
                  })
        ->excludes(quiet);
}

// Runs from final_callback after every option has been read, so these checks see the final values
// whatever order the options came in.
void checkCombinations(const ServerOptions& options) {
    const bool fed = options.source == DrawOrigin::Feed;
    if (fed && options.intervalSeconds > 0) {
        throw CLI::ValidationError("--interval", "is for random draws; fed draws follow the daily timetable");
    }
    // An admin token file is only accepted with --source feed.
    if (!fed && !options.adminTokenFile.empty()) {
        throw CLI::ValidationError("--admin-token-file", "needs --source feed");
    }
}

}  // namespace

OptionsResult parseServerOptions(const std::vector<std::string>& arguments) {
    // options lives here while each option's callback writes into it through references. app is
    // destroyed before this function returns, so no callback outlives it.
    ServerOptions options;
    CLI::App app(
        "The draw service: draws on a schedule, keeps them in SQLite or PostgreSQL and serves them to the "
        "client.",
        "k3drawd");
    addVersionFlag(app);
    addServiceOptions(app, options);
    addInitOptions(app, options);
    addLimitOptions(app, options.limits);
    addLogOptions(app, options);
    app.footer(drawCommandsUsage());
    // Runs only after all options are stored, which is why the cross-option checks are not made in
    // the individual readers.
    app.final_callback([&options] { checkCombinations(options); });
    // A stop covers --help, --version and a refused command line. Options are then left empty, and
    // the caller stops instead of serving.
    if (std::optional<CommandLineStop> stop = readCommandLine(app, arguments)) {
        return {std::nullopt, std::move(stop)};
    }
    return {options, std::nullopt};
}

}  // namespace k3
