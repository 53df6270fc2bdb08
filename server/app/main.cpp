// k3drawd: the draw service. Random draws on the daily timetable (or every few seconds for
// demonstrations), or the official results fed in by an operator; keeps them in SQLite or
// PostgreSQL and serves them over the client's protocol. "k3drawd import|add" feed the database.
#include "platform/clock.h"
#include "platform/log.h"
#include "server/admin/admin_endpoint.h"
#include "server/admin/admin_token.h"
#include "server/app/database_location.h"
#include "server/app/draw_commands.h"
#include "server/app/draw_server.h"
#include "server/app/server_options.h"
#include "server/app/service_figures.h"
#include "server/feed/draw_feed.h"
#include "server/feed/draw_intake.h"
#include "server/feed/draw_schedule.h"
#include "server/feed/draw_ticker.h"
#include "server/feed/random_source.h"
#include "server/http/open_files.h"
#include "server/metrics/process_figures.h"
#include "server/metrics/service_metrics.h"
#include "server/protocol/call_key_registry.h"
#include "server/store/open_store.h"
#include "server/web/page_feed.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

using k3::LogLevel;

constexpr int kBadStart = 2;

int fail(const std::string& message) {
    k3::logLine(LogLevel::Error, message);
    return kBadStart;
}

std::optional<k3::OfferedFile> readOffer(const std::string& path) {
    if (path.empty()) {
        return k3::OfferedFile{};
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    if (!file) {
        return std::nullopt;
    }
    return k3::OfferedFile{std::filesystem::path(path).filename().string(), content.str()};
}

std::string hostForUrl(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

std::string httpAddress(const std::string& host, int port) {
    return "http://" + hostForUrl(host) + ":" + std::to_string(port);
}

std::string cannotListen(const std::string& host, int port, const std::string& reason) {
    return "cannot listen on " + hostForUrl(host) + ":" + std::to_string(port) + " (" + reason + ")";
}

// Services with random draws that share a database say which of them makes the draws.
std::string roleNote(bool writes) {
    return writes ? "this service now makes the draws"
                  : "another service on this database makes the draws; this one follows them";
}

// One line for each look of the ticker that changed the draws or the role.
void logTickerNews(const k3::TickerNews& news, const k3::DrawFeed& feed, bool drawsRandom) {
    if (drawsRandom && news.roleChanged) {
        k3::logLine(LogLevel::Info, roleNote(news.writes));
    }
    if (news.changed == 0) {
        return;
    }
    const k3::DrawStatus status = feed.status();
    const std::string latest = status.last.period + " " + status.last.numbers;
    if (drawsRandom && news.writes) {
        k3::logLine(LogLevel::Info, std::to_string(news.changed) + " new draw(s), latest " + latest);
    } else {
        k3::logLine(LogLevel::Info, "newest draw now " + latest);
    }
}

// SIGINT and SIGTERM are taken by one waiting thread, so that the server stops from ordinary code.
sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// The init reply's settings: the address clients are told, the offer and the link bar.
k3::InitSettings initSettings(const k3::ServerOptions& options, const std::string& address,
                              const k3::OfferedFile& offer) {
    if (options.publicUrl.empty() && (options.host == "0.0.0.0" || options.host == "::")) {
        k3::logLine(LogLevel::Warning, "listening on every interface; clients are told " + address +
                                           ", give --public-url with the address they reach");
    }
    const std::string publicUrl = options.publicUrl.empty() ? address : options.publicUrl;
    return {publicUrl, options.offerVersion, offer.name,
            options.links.empty() ? k3::defaultLinks(publicUrl) : options.links};
}

// Everything the service holds, opened in order; a failure names its reason.
struct Service {
    std::optional<k3::OfferedFile> offer;
    std::optional<std::string> adminToken;
    std::unique_ptr<k3::DrawStore> store;
    std::unique_ptr<k3::DrawWatch> watch;
};

std::optional<std::string> openService(const k3::ServerOptions& options, Service& service) {
    std::string error;
    service.offer = readOffer(options.offerFile);
    if (!service.offer) {
        return "cannot read the offered file " + options.offerFile;
    }
    if (!options.adminTokenFile.empty() &&
        !(service.adminToken = k3::readAdminToken(options.adminTokenFile, error))) {
        return error;
    }
    const std::optional<std::string> database =
        k3::databaseLocation(options.databasePath, options.databasePasswordFile, error);
    if (!database) {
        return error;
    }
    if (!(service.store = k3::openDrawStore(*database, error, k3::originName(options.source))) ||
        !(service.watch = k3::openDrawWatch(*database, error))) {
        return error;
    }
    return std::nullopt;
}

int serve(const k3::ServerOptions& options) {
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    Service service;
    if (const std::optional<std::string> error = openService(options, service)) {
        return fail(*error);
    }
    k3::SystemClock clock;
    k3::SystemRandom random;
    const k3::DrawSchedule schedule(options.intervalSeconds);
    const bool writes = service.watch->holdsWriterRole();
    // What the parts count, served to Prometheus on the admin address.
    k3::ServiceMetrics metrics;
    k3::DrawFeed feed(*service.store, schedule, random, clock, options.source, &metrics);
    std::string error;
    if (!feed.start(error, writes ? k3::DrawRole::Writer : k3::DrawRole::Follower)) {
        return fail(error);
    }
    // The page's snapshot is made before the first request can ask for it.
    k3::PageFeed page(feed);
    page.start();
    const bool drawsRandom = options.source == k3::DrawOrigin::Random;
    if (drawsRandom && !writes) {
        k3::logLine(LogLevel::Info, roleNote(false));
    }
    k3::CallKeyRegistry keys;
    k3::TransportLimits limits = options.limits;
    // The private address's connections are files too, held back from the public ones.
    const size_t openFiles = k3::raiseOpenFilesLimit();
    limits.maxConnections = k3::connectionsWithin(
        openFiles > limits.maxPrivateConnections ? openFiles - limits.maxPrivateConnections : 0,
        limits.maxConnections);
    k3::DrawServer server(*service.store, feed, keys, random, clock, limits, metrics);
    k3::DrawIntake intake(*service.store, schedule, clock, &feed.health(), &metrics);
    const k3::BoundPort bound = server.bind(options.host, options.port);
    if (!bound.port) {
        return fail(cannotListen(options.host, options.port, bound.failure));
    }
    const int port = *bound.port;
    std::optional<k3::AdminEndpoint> admin;
    if (service.adminToken) {
        // Every write through the endpoint is logged, with its caller, also under --quiet.
        admin.emplace(feed, intake, clock, *service.adminToken, limits.maxBodyBytes,
                      [&page](const std::string& note) {
                          k3::logLine(LogLevel::Notice, note);
                          // The endpoint takes the draw up into the feed itself, so no ticker
                          // news follows; the page looks at once.
                          page.wake();
                      });
    }
    std::optional<int> adminPort;
    if (admin || options.adminListen) {
        const k3::BoundPort adminBound =
            server.bindAdmin(options.adminHost, options.adminPort, admin ? &*admin : nullptr);
        if (!adminBound.port) {
            return fail(cannotListen(options.adminHost, options.adminPort, adminBound.failure) +
                        " for the admin endpoints");
        }
        adminPort = adminBound.port;
    }
    k3::ServiceFigures figures(metrics, keys, *page.events(), feed, clock, options.source, writes);
    metrics.addSampler([](std::vector<prometheus::MetricFamily>& families) {
        for (prometheus::MetricFamily& family : k3::processFigures()) families.push_back(std::move(family));
    });
    const std::string address = httpAddress(options.host, port);
    const k3::InitSettings init = initSettings(options, address, *service.offer);
    k3::DrawTicker ticker(feed, *service.watch, writes, [&](const k3::TickerNews& news) {
        figures.noteNews(news);
        logTickerNews(news, feed, drawsRandom);
        page.wake();
    });
    std::thread signalWaiter([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.stop();
    });
    ticker.start();
    const std::string newest = feed.newestPeriod();
    std::cout << "k3drawd listening on " << address << "/ ("
              << (newest.empty() ? "no draws yet" : "newest period " + newest) << ", up to "
              << limits.maxConnections << " connections)" << std::endl;
    if (adminPort) {
        const std::string adminAddress = httpAddress(options.adminHost, *adminPort);
        std::cout << "k3drawd metrics on " << adminAddress << "/metrics" << std::endl;
        if (admin) std::cout << "k3drawd admin endpoints on " << adminAddress << "/admin/" << std::endl;
    }
    // Last, so that the admin lines follow the listening line for the scripts that read them.
    std::cout << "k3drawd page for browsers on " << address << "/" << std::endl;
    server.serve(init, *service.offer, page);
    ticker.stop();
    page.stop();
    // Wakes the waiter when the server ended on its own.
    kill(getpid(), SIGTERM);
    signalWaiter.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    k3::setLogProgram("k3drawd");
    const std::vector<std::string> arguments = k3::argumentsOf(argc, argv);
    if (k3::isDrawCommand(arguments)) {
        k3::SystemClock clock;
        return k3::runDrawCommand(arguments, clock, std::cout, std::cerr);
    }
    const k3::OptionsResult parsed = k3::parseServerOptions(arguments);
    if (parsed.stop) {
        return k3::finish(*parsed.stop);
    }
    k3::setLogThreshold(parsed.options->logLevel);
    k3::setLogPriorityPrefixes(k3::standardErrorIsJournal());
    return serve(*parsed.options);
}
