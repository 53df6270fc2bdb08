/*
 * Tests parseServerOptions, which turns a list of command-line arguments into an OptionsResult
 * holding either ServerOptions or a stop with an exit status and an error or output text. The
 * cases cover the defaults, the value each option sets, the choice of log level, transport limits,
 * the accepted listen address forms, refusals with status 2, help with status 0, and the two ways
 * of giving a value. Each test calls the parser directly on its own argument vector, so no state
 * passes between tests.
 */
#include "server/app/server_options.h"

#include <gtest/gtest.h>

namespace k3 {
namespace {

// With no arguments the parser succeeds and yields a loopback listener on port 19200, a database
// file named relative to the working directory, interval 0, no public URL, no links and the Info
// log level.
TEST(ServerOptionsTest, DefaultsServeTheClientsFallbackEndpoint) {
    const OptionsResult result = parseServerOptions({});
    ASSERT_TRUE(result.options);
    EXPECT_EQ(result.options->host, "127.0.0.1");
    EXPECT_EQ(result.options->port, 19200);
    EXPECT_EQ(result.options->databasePath, "k3drawd.sqlite3");
    EXPECT_EQ(result.options->intervalSeconds, 0);
    EXPECT_TRUE(result.options->publicUrl.empty());
    EXPECT_TRUE(result.options->links.empty());
    EXPECT_EQ(result.options->logLevel, LogLevel::Info);
}

// The feed source is the only one the admin token file is accepted with. Random is both the named
// alternative and the default, and feed combined with an interval is refused.
TEST(ServerOptionsTest, AFedServiceMayHaveAnAdminToken) {
    const OptionsResult result =
        parseServerOptions({"--source", "feed", "--admin-token-file", "/etc/k3drawd/token"});
    // The streamed message is evaluated only when the assertion fails, so stop is dereferenced
    // only when options is absent and stop holds the reason.
    ASSERT_TRUE(result.options) << result.stop->error;
    EXPECT_EQ(result.options->source, DrawOrigin::Feed);
    EXPECT_EQ(result.options->adminTokenFile, "/etc/k3drawd/token");
    // These dereference options without a check, so they rely on each of these argument lists
    // parsing.
    EXPECT_EQ(parseServerOptions({"--source", "random"}).options->source, DrawOrigin::Random);
    EXPECT_EQ(parseServerOptions({}).options->source, DrawOrigin::Random);
    // The refusal is checked only by a fragment of its reason; find returns npos when the fragment
    // is absent.
    EXPECT_NE(
        parseServerOptions({"--source", "feed", "--interval", "5"}).stop->error.find("fed draws follow"),
        std::string::npos);
}

// One argument list sets every value-taking option; the trailing --quiet checks the log level at
// the same time.
TEST(ServerOptionsTest, EveryOptionIsRead) {
    const OptionsResult result =
        parseServerOptions({"--listen", "0.0.0.0:8080", "--db", "/var/lib/k3/draws.db", "--interval", "30",
                            "--public-url", "https://draws.example.org/k3", "--offer-version", "1.5",
                            "--offer-file", "/srv/k3-1.5.bin", "--link", "充值=https://pay.example.org/?a=b",
                            "--link", "帮助=http://help.example.org/", "--quiet"});
    ASSERT_TRUE(result.options) << result.stop->error;
    const ServerOptions& options = *result.options;
    EXPECT_EQ(options.host, "0.0.0.0");
    EXPECT_EQ(options.port, 8080);
    EXPECT_EQ(options.databasePath, "/var/lib/k3/draws.db");
    EXPECT_EQ(options.intervalSeconds, 30);
    EXPECT_EQ(options.publicUrl, "https://draws.example.org/k3");
    EXPECT_EQ(options.offerVersion, "1.5");
    EXPECT_EQ(options.offerFile, "/srv/k3-1.5.bin");
    // A link's name and URL are split at the first "=", so the "=" inside the query string stays
    // in the URL. Links keep the order of their --link options.
    const std::vector<std::pair<std::string, std::string>> links = {{"充值", "https://pay.example.org/?a=b"},
                                                                    {"帮助", "http://help.example.org/"}};
    EXPECT_EQ(options.links, links);
    // --quiet maps to the Notice level.
    EXPECT_EQ(options.logLevel, LogLevel::Notice);
}

// Each case pairs arguments with the level they should give; nullopt marks a line that must be
// refused. --quiet together with --log-level is refused even though either alone is accepted.
TEST(ServerOptionsTest, TheLogLevelIsNamedOrQuiet) {
    const std::vector<std::pair<std::vector<std::string>, std::optional<LogLevel>>> cases{
        {{"--log-level", "debug"}, LogLevel::Debug},
        {{"--log-level", "error"}, LogLevel::Error},
        {{"--quiet"}, LogLevel::Notice},
        {{"--log-level", "loud"}, std::nullopt},
        {{"--quiet", "--log-level", "info"}, std::nullopt},
    };
    for (const auto& [arguments, level] : cases) {
        const OptionsResult result = parseServerOptions(arguments);
        // The last argument labels a failing case, which is enough to tell these five apart.
        EXPECT_EQ(result.options.has_value(), level.has_value()) << arguments.back();
        if (result.options && level) {
            EXPECT_EQ(result.options->logLevel, *level) << arguments.back();
        }
        // Every refusal here has exit status 2, the same status as the other bad command lines.
        if (result.stop && !level) {
            EXPECT_EQ(result.stop->exitStatus, 2) << arguments.back();
        }
    }
}

// TransportLimits is compared as a whole. The field order in the aggregate matches the option
// order in the second list: request timeout, idle timeout, max header, max body, max connections,
// max per address, admin max connections, max streams, max streams per address and trusted
// proxies.
TEST(ServerOptionsTest, TransportLimitsHaveDefaultsAndOptions) {
    using std::chrono::seconds;
    EXPECT_EQ(parseServerOptions({}).options->limits,
              (TransportLimits{seconds(10), seconds(30), 8192, 65536, 20000, 1024, 64, 16000, 32, {}}));

    const OptionsResult result =
        parseServerOptions({"--request-timeout", "2", "--idle-timeout", "5", "--max-header", "16384",
                            "--max-body", "100", "--max-connections", "30", "--max-per-address", "0",
                            "--admin-max-connections", "3", "--max-streams", "20",
                            "--max-streams-per-address", "2",
                            "--trusted-proxy", "::ffff:10.0.0.5", "--trusted-proxy", "2001:DB8::7"});
    ASSERT_TRUE(result.options) << result.stop->error;
    EXPECT_EQ(result.options->limits,
              (TransportLimits{seconds(2), seconds(5), 16384, 100, 30, 0, 3, 20, 2,
                               {"10.0.0.5", "2001:db8::7"}}));
}

// The listen value is host and port separated by the last colon. Port 0 and 65535 are both in
// range, a hostname is allowed, and brackets around an IPv6 host are stripped.
TEST(ServerOptionsTest, ListenAddressForms) {
    const struct {
        const char* listen;
        const char* host;
        int port;
    } cases[] = {{"127.0.0.1:0", "127.0.0.1", 0},
                 {"localhost:65535", "localhost", 65535},
                 {"[::1]:19200", "::1", 19200}};
    for (const auto& c : cases) {
        const OptionsResult result = parseServerOptions({"--listen", c.listen});
        ASSERT_TRUE(result.options) << c.listen;
        EXPECT_EQ(result.options->host, c.host);
        EXPECT_EQ(result.options->port, c.port);
    }
}

// Each case must be refused on its own. The set includes a missing value, a missing host or port,
// ports outside 0 to 65535, interval 0 or above 86400, timeouts with units, a header limit below
// 1024, --offer-version or --offer-file given without the other, an admin token without the feed
// source, a duplicate link name, and a proxy given as a name or a range.
TEST(ServerOptionsTest, BadCommandLinesAreRefusedWithAReason) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--listen"},
        {"--listen", "19200"},
        {"--listen", "127.0.0.1:"},
        {"--listen", ":19200"},
        {"--listen", "127.0.0.1:65536"},
        {"--listen", "127.0.0.1:-1"},
        {"--interval", "0"},
        {"--interval", "abc"},
        {"--interval", "86401"},
        {"--public-url", "draws.example.org"},
        {"--db", ""},
        {"--link", "nolink"},
        {"--link", "=http://a/"},
        {"--link", "a="},
        {"--link", "a=http://x/", "--link", "a=http://y/"},
        {"--offer-version", "1.5"},
        {"--offer-file", "/srv/k3.bin"},
        {"--source", "official"},
        {"--source", "feed", "--interval", "5"},
        {"--admin-token-file", "/etc/k3drawd/token"},
        {"--source", "feed", "--admin-token-file", ""},
        {"--request-timeout", "0"},
        {"--idle-timeout", "86401"},
        {"--idle-timeout", "1s"},
        {"--max-header", "1023"},
        {"--max-body", "0"},
        {"--max-connections", "0"},
        {"--max-connections", "-5"},
        {"--max-per-address", "many"},
        {"--max-streams", "0"},
        {"--max-streams-per-address", "0"},
        {"--admin-max-connections", "0"},
        {"--trusted-proxy", "nginx.local"},
        {"--trusted-proxy", "10.0.0.0/8"},
    };
    for (const auto& arguments : cases) {
        const OptionsResult result = parseServerOptions(arguments);
        // The first argument names the case, which is the option under test in every entry.
        EXPECT_FALSE(result.options) << arguments.front();
        ASSERT_TRUE(result.stop) << arguments.front();
        EXPECT_EQ(result.stop->exitStatus, 2) << arguments.front();
        // Every refusal reason carries the program's prefix so it reads as the server's own
        // message.
        EXPECT_TRUE(result.stop->error.starts_with("k3drawd: ")) << result.stop->error;
    }
}

// --help stops with status 0 and puts the usage text in output, not error. The text must name
// these options and the import and add subcommands.
TEST(ServerOptionsTest, HelpListsTheOptions) {
    const OptionsResult result = parseServerOptions({"--help"});
    ASSERT_TRUE(result.stop);
    EXPECT_EQ(result.stop->exitStatus, 0);
    for (const char* option : {"--listen",
                               "--db",
                               "--interval",
                               "--public-url",
                               "--offer-version",
                               "--offer-file",
                               "--link",
                               "--quiet",
                               "--version",
                               "--source",
                               "--admin-token-file",
                               "k3drawd import",
                               "k3drawd add",
                               "--request-timeout",
                               "--idle-timeout",
                               "--max-header",
                               "--max-body",
                               "--max-connections",
                               "--max-per-address",
                               "--trusted-proxy"}) {
        EXPECT_NE(result.stop->output.find(option), std::string::npos) << option;
    }
}

// "--name=value" and "--name value" can be mixed on one command line. Port 0 comes from the "="
// form of --listen.
TEST(ServerOptionsTest, BothFormsOfAValue) {
    const OptionsResult result = parseServerOptions({"--listen=127.0.0.1:0", "--db", "x.db", "--interval=5"});
    ASSERT_TRUE(result.options) << result.stop->error;
    EXPECT_EQ(result.options->port, 0);
    EXPECT_EQ(result.options->databasePath, "x.db");
    EXPECT_EQ(result.options->intervalSeconds, 5);
}

}  // namespace
}  // namespace k3
