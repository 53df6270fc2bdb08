// k3drawd: the draw service. Random draws on the daily timetable (or every few seconds for
// demonstrations), or the official results fed in by an operator; keeps them in SQLite or
// PostgreSQL and serves them over the client's protocol. "k3drawd import|add" feed the database.
#include "platform/clock.h"
#include "server/admin/admin_endpoint.h"
#include "server/admin/admin_token.h"
#include "server/protocol/call_key_registry.h"
#include "server/app/draw_commands.h"
#include "server/feed/draw_feed.h"
#include "server/feed/draw_intake.h"
#include "server/feed/draw_schedule.h"
#include "server/app/draw_server.h"
#include "server/store/open_store.h"
#include "server/feed/draw_ticker.h"
#include "server/store/draw_watch.h"
#include "server/http/open_files.h"
#include "server/feed/random_source.h"
#include "server/app/server_options.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

constexpr int kBadStart = 2;

int fail(const std::string& message) {
    std::cerr << "k3drawd: " << message << "\n";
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

// Services with random draws that share a database say which of them makes the draws.
std::string roleNote(bool writes) {
    return writes ? "this service now makes the draws"
                  : "another service on this database makes the draws; this one follows them";
}

// SIGINT and SIGTERM are taken by one waiting thread, so that the server stops from ordinary code.
sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = k3::argumentsOf(argc, argv);
    if (k3::isDrawCommand(arguments)) {
        k3::SystemClock clock;
        return k3::runDrawCommand(arguments, clock, std::cout, std::cerr);
    }
    const k3::OptionsResult parsed = k3::parseServerOptions(arguments);
    if (parsed.stop) {
        return k3::finish(*parsed.stop);
    }
    const k3::ServerOptions& options = *parsed.options;
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    const std::optional<k3::OfferedFile> offer = readOffer(options.offerFile);
    if (!offer) {
        return fail("cannot read the offered file " + options.offerFile);
    }
    std::string error;
    std::optional<std::string> adminToken;
    if (!options.adminTokenFile.empty() &&
        !(adminToken = k3::readAdminToken(options.adminTokenFile, error))) {
        return fail(error);
    }
    const std::unique_ptr<k3::DrawStore> store = k3::openDrawStore(options.databasePath, error);
    if (!store) {
        return fail(error);
    }
    k3::SystemClock clock;
    k3::SystemRandom random;
    const k3::DrawSchedule schedule(options.intervalSeconds);
    const std::unique_ptr<k3::DrawWatch> watch = k3::openDrawWatch(options.databasePath, error);
    if (!watch) {
        return fail(error);
    }
    const bool writes = watch->holdsWriterRole();
    k3::DrawFeed feed(*store, schedule, random, clock, options.source);
    if (!feed.start(error, writes ? k3::DrawRole::Writer : k3::DrawRole::Follower)) {
        return fail(error);
    }
    const bool drawsRandom = options.source == k3::DrawOrigin::Random;
    if (drawsRandom && !writes && !options.quiet) {
        std::cerr << "k3drawd: " << roleNote(false) << "\n";
    }
    k3::CallKeyRegistry keys;
    k3::TransportLimits limits = options.limits;
    limits.maxConnections = k3::connectionsWithin(k3::raiseOpenFilesLimit(), limits.maxConnections);
    k3::DrawServer server(feed, keys, random, clock, limits);
    k3::DrawIntake intake(*store, schedule, clock);
    std::optional<k3::AdminEndpoint> admin;
    if (adminToken) {
        admin.emplace(feed, intake, *adminToken, [&options](const std::string& note) {
            if (!options.quiet) {
                std::cerr << "k3drawd: " << note << "\n";
            }
        });
        server.enableAdmin(*admin);
    }
    const std::optional<int> port = server.bind(options.host, options.port);
    if (!port) {
        return fail("cannot listen on " + hostForUrl(options.host) + ":" + std::to_string(options.port) +
                    " (address in use or not available)");
    }
    const std::string address = "http://" + hostForUrl(options.host) + ":" + std::to_string(*port);
    if (options.publicUrl.empty() && (options.host == "0.0.0.0" || options.host == "::")) {
        std::cerr << "k3drawd: listening on every interface; clients are told " << address
                  << ", give --public-url with the address they reach\n";
    }
    const std::string publicUrl = options.publicUrl.empty() ? address : options.publicUrl;
    const k3::InitSettings init{publicUrl, options.offerVersion, offer->name,
                                options.links.empty() ? k3::defaultLinks(publicUrl) : options.links};

    k3::DrawTicker ticker(feed, *watch, writes, [&](const k3::TickerNews& news) {
        if (options.quiet) {
            return;
        }
        if (drawsRandom && news.roleChanged) {
            std::cerr << "k3drawd: " << roleNote(news.writes) << "\n";
        }
        if (news.changed == 0) {
            return;
        }
        const k3::DrawStatus status = feed.status();
        if (!drawsRandom || !news.writes) {
            std::cerr << "k3drawd: newest draw now " << status.last.period << " " << status.last.numbers
                      << "\n";
        } else {
            std::cerr << "k3drawd: " << news.changed << " new draw(s), latest " << status.last.period << " "
                      << status.last.numbers << "\n";
        }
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
    server.serve(init, *offer);
    ticker.stop();
    // Wakes the waiter when the server ended on its own.
    kill(getpid(), SIGTERM);
    signalWaiter.join();
    return 0;
}
