// The command line of k3drawd.
#pragma once

#include "cli/command_line.h"
#include "platform/log.h"

#include "server/feed/draw_origin.h"
#include "server/http/transport_limits.h"
#include "service/protocol_constants.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace k3 {

// Where the operator's admin endpoints listen unless told: loopback, a port of their own.
inline constexpr int kDefaultAdminPort = 19290;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = kFallbackInitPort;  // 0: any free port
    std::string databasePath = "k3drawd.sqlite3";
    std::string databasePasswordFile;  // empty: the URL's own password, if any
    int64_t intervalSeconds = 0;  // 0: the daily timetable
    DrawOrigin source = DrawOrigin::Random;
    std::string adminTokenFile;  // empty: no admin endpoints
    std::string adminHost = "127.0.0.1";
    int adminPort = kDefaultAdminPort;  // 0: any free port
    bool adminListen = false;           // --admin-listen given: the address serves the metrics
    std::string publicUrl;       // empty: http:// and the listening address
    std::string offerVersion;
    std::string offerFile;
    std::vector<std::pair<std::string, std::string>> links;
    TransportLimits limits;
    LogLevel logLevel = LogLevel::Info;  // --quiet: Notice
};

struct OptionsResult {
    std::optional<ServerOptions> options;  // none when the program stops instead of serving
    std::optional<CommandLineStop> stop;   // for --help, --version and a wrong command line
};

OptionsResult parseServerOptions(const std::vector<std::string>& arguments);

}  // namespace k3
