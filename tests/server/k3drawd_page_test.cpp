// The page for browsers on a real k3drawd: its API with ETags, its policy, and the event stream
// read by many plain clients at once and by one that never reads (no browser; tests/web drives a
// real Chromium).
#include "tests/server/raw_connection.h"
#include "tests/support/drawd_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace k3 {
namespace {

using namespace std::chrono_literals;
using test::DrawdProcess;
using test::DrawdStart;
using test::RawConnection;

const DrawdStart kServiceZone{.timeZone = "Asia/Shanghai"};
// Well above any wait on a loaded machine; reached only when something is wrong.
constexpr auto kWait = 20s;
// A day between draws: none comes while a test that wants the draws still runs.
const std::vector<std::string> kStillDraws{"--interval", "86400"};

constexpr const char* kAdminToken = "page-token-of-more-than-thirty-two-characters";

std::string bodyOf(const std::string& reply) {
    const std::size_t end = reply.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : reply.substr(end + 4);
}

std::string headerOf(const std::string& reply, const std::string& name) {
    std::smatch found;
    const std::regex line("\r\n" + name + ": ([^\r]*)\r\n", std::regex::icase);
    return std::regex_search(reply, found, line) ? found[1].str() : std::string();
}

std::string request(const std::string& path, const std::string& headers) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers + "\r\n";
}

std::string fetchWith(int port, const std::string& path, const std::string& headers = {}) {
    RawConnection connection(port);
    EXPECT_TRUE(connection.send(request(path, headers)));
    return connection.readUntilClosed(kWait);
}

// The ids of the events in a stream's text, in the order they came.
std::vector<std::string> eventIds(const std::string& stream) {
    std::vector<std::string> ids;
    const std::regex event("id: ([^\n]+)\nevent: draws\ndata: [^\n]+\n\n");
    for (auto it = std::sregex_iterator(stream.begin(), stream.end(), event); it != std::sregex_iterator();
         ++it) {
        ids.push_back((*it)[1].str());
    }
    return ids;
}

// count draw periods one after another, 82 a day, from the first draw of the day thirty days ago
// in Beijing time: all in the past, so the admin endpoint takes each one as the newest draw.
std::vector<std::string> pastPeriods(int count) {
    using namespace std::chrono;
    const sys_days firstDay = floor<days>(system_clock::now() + hours(8)) - days(30);
    std::vector<std::string> periods;
    for (int i = 0; i < count; ++i) {
        const year_month_day day{firstDay + days(i / 82)};
        char period[32];
        std::snprintf(period, sizeof period, "%04d%02u%02u%03d", static_cast<int>(day.year()),
                      static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()), 1 + i % 82);
        periods.emplace_back(period);
    }
    return periods;
}

// The service's k3drawd_event_subscribers gauge from its admin listener; -1 when unread.
double eventSubscribers(httplib::Client& admin) {
    const auto metrics = admin.Get("/metrics");
    std::smatch found;
    const std::regex gauge("(^|\n)k3drawd_event_subscribers ([0-9.e+]+)");
    if (!metrics || metrics->status != 200 || !std::regex_search(metrics->body, found, gauge)) return -1;
    return std::stod(found[2].str());
}

class PageTest : public ::testing::Test {
protected:
    std::unique_ptr<DrawdProcess> start(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--db", m_dir.file("draws.sqlite3")});
        auto service = std::make_unique<DrawdProcess>(arguments, kServiceZone);
        EXPECT_TRUE(service->isRunning()) << service->error();
        return service;
    }

    test::TempDir m_dir;
};

TEST_F(PageTest, PageHasAPolicyWithoutInlineScriptAndThePlanBox) {
    const auto service = start(kStillDraws);
    ASSERT_TRUE(service->isRunning());
    const std::string page = fetchWith(service->port(), "/");
    EXPECT_TRUE(page.starts_with("HTTP/1.1 200")) << page;
    const std::string policy = headerOf(page, "Content-Security-Policy");
    EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
    EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos) << policy;
    EXPECT_NE(bodyOf(page).find("<pre id=\"plan\">"), std::string::npos);
    // Scripts only from files: no script element with a body.
    EXPECT_EQ(std::regex_search(bodyOf(page), std::regex("<script[^>]*>[^<]")), false);
    const std::string script = fetchWith(service->port(), "/static/page.js");
    EXPECT_EQ(headerOf(script, "Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(bodyOf(script).find("innerHTML"), std::string::npos);
    EXPECT_TRUE(fetchWith(service->port(), "/static/none.js").starts_with("HTTP/1.1 404"));
}

struct ApiCase {
    const char* path;
    const char* contentType;
};

class ApiReplies : public PageTest, public ::testing::WithParamInterface<ApiCase> {};

// Each reply carries an ETag, and asking again with it gives 304 without a body.
TEST_P(ApiReplies, EtagAndNotModified) {
    const auto service = start(kStillDraws);
    ASSERT_TRUE(service->isRunning());
    const std::string first = fetchWith(service->port(), GetParam().path);
    ASSERT_TRUE(first.starts_with("HTTP/1.1 200")) << first;
    EXPECT_EQ(headerOf(first, "Content-Type"), GetParam().contentType);
    const std::string etag = headerOf(first, "ETag");
    ASSERT_FALSE(etag.empty());
    const std::string again = fetchWith(service->port(), GetParam().path, "If-None-Match: " + etag + "\r\n");
    EXPECT_TRUE(again.starts_with("HTTP/1.1 304")) << again;
    EXPECT_EQ(bodyOf(again), "");
    const std::string other = fetchWith(service->port(), GetParam().path, "If-None-Match: \"other\"\r\n");
    EXPECT_EQ(bodyOf(other), bodyOf(first));
}

INSTANTIATE_TEST_SUITE_P(Api, ApiReplies,
                         ::testing::Values(ApiCase{"/api/draws", "application/json; charset=utf-8"},
                                           ApiCase{"/api/plan?periods=1", "application/json; charset=utf-8"},
                                           ApiCase{"/api/plan?periods=3", "application/json; charset=utf-8"},
                                           ApiCase{"/api/statistics", "application/json; charset=utf-8"},
                                           ApiCase{"/api/statistics?draws=500",
                                                   "application/json; charset=utf-8"},
                                           ApiCase{"/api/draws.csv", "text/csv; charset=utf-8"},
                                           ApiCase{"/api/draws.csv?draws=200", "text/csv; charset=utf-8"},
                                           ApiCase{"/api/plan.csv?periods=2", "text/csv; charset=utf-8"},
                                           ApiCase{"/", "text/html; charset=utf-8"}));

TEST_F(PageTest, PlanRepliesDifferByPeriodsAndRefuseOthers) {
    const auto service = start(kStillDraws);
    ASSERT_TRUE(service->isRunning());
    std::vector<std::string> boxes;
    for (const char* periods : {"1", "2", "3"}) {
        const auto plan = nlohmann::json::parse(
            bodyOf(fetchWith(service->port(), std::string("/api/plan?periods=") + periods)));
        EXPECT_EQ(plan["periods"].get<int>(), std::stoi(periods));
        boxes.push_back(plan["box"].get<std::string>());
        EXPECT_NE(boxes.back().find("当前计划统计：总计"), std::string::npos);
    }
    EXPECT_NE(boxes[0], boxes[2]);
    for (const char* query : {"", "?periods=0", "?periods=4", "?periods=1x", "?periods="}) {
        EXPECT_TRUE(fetchWith(service->port(), std::string("/api/plan") + query).starts_with("HTTP/1.1 400"))
            << query;
    }
    EXPECT_TRUE(fetchWith(service->port(), "/api/other").starts_with("HTTP/1.1 404"));
}

// A new store starts with more than 100 draws and fewer than 200: each count takes what there is
// of it, no count is 50 as before, and any other count is refused.
TEST_F(PageTest, StatisticsFollowTheDrawCountAndRefuseOthers) {
    const auto service = start(kStillDraws);
    ASSERT_TRUE(service->isRunning());
    const auto statisticsOver = [&](const std::string& query) {
        return nlohmann::json::parse(bodyOf(fetchWith(service->port(), "/api/statistics" + query)));
    };
    EXPECT_EQ(statisticsOver(""), statisticsOver("?draws=50"));
    EXPECT_EQ(statisticsOver("")["note"], "统计最近50期");
    const auto hundred = statisticsOver("?draws=100");
    EXPECT_EQ(hundred["note"], "统计最近100期");
    EXPECT_EQ(hundred["periods"].size(), 100U);
    const auto all = statisticsOver("?draws=500");
    const std::size_t stored = all["periods"].size();
    ASSERT_GT(stored, 100U);
    ASSERT_LT(stored, 200U);
    const std::string have = std::to_string(stored);
    EXPECT_EQ(all["note"], "只有" + have + "期开奖数据，按现有" + have + "期统计");
    EXPECT_EQ(statisticsOver("?draws=200"), all);
    // The history's CSV: its header line and one line per draw.
    const std::string csv = bodyOf(fetchWith(service->port(), "/api/draws.csv?draws=100"));
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 101) << csv;

    for (const char* query : {"?draws=0", "?draws=49", "?draws=1000", "?draws=100x", "?draws=", "?draws",
                              "?draws=-50", "?draws=+100", "?draws=1e2"}) {
        for (const char* path : {"/api/statistics", "/api/draws.csv"}) {
            const std::string reply = fetchWith(service->port(), std::string(path) + query);
            EXPECT_TRUE(reply.starts_with("HTTP/1.1 400")) << path << query << "\n" << reply;
            EXPECT_EQ(nlohmann::json::parse(bodyOf(reply))["error"], "draws must be 50, 100, 200 or 500");
        }
    }
}

// Many subscribers, draws every 2 s: each gets every draw's event once, in order, and all of
// them the same events.
TEST_F(PageTest, EveryStreamGetsEachDrawOnceInOrder) {
    // All from 127.0.0.1: the cap per address is raised to take them.
    const auto service = start({"--interval", "2", "--max-streams-per-address", "64"});
    ASSERT_TRUE(service->isRunning());
    constexpr int kClients = 64;
    constexpr std::size_t kDraws = 2;
    std::vector<std::unique_ptr<RawConnection>> clients;
    std::vector<std::string> streams(kClients);
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<RawConnection>(service->port()));
        ASSERT_TRUE(clients.back()->send(request("/events", "")));
        streams[i] = clients.back()->readUntil("retry: 2000\n\n", kWait);
        ASSERT_TRUE(streams[i].starts_with("HTTP/1.1 200")) << streams[i];
        EXPECT_EQ(headerOf(streams[i], "Content-Type"), "text/event-stream; charset=utf-8");
    }
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    for (int i = 0; i < kClients; ++i) {
        while (eventIds(streams[i]).size() < kDraws && std::chrono::steady_clock::now() < deadline) {
            streams[i] += clients[i]->readUntil("\n\n", 500ms);
        }
    }
    const std::vector<std::string> first = eventIds(streams[0]);
    ASSERT_GE(first.size(), kDraws) << streams[0];
    for (std::size_t e = 1; e < first.size(); ++e) {
        EXPECT_LT(first[e - 1], first[e]) << "events out of order";
    }
    for (int i = 0; i < kClients; ++i) {
        std::vector<std::string> ids = eventIds(streams[i]);
        ASSERT_GE(ids.size(), kDraws) << "client " << i;
        ids.resize(kDraws);
        EXPECT_EQ(ids, std::vector<std::string>(first.begin(), first.begin() + kDraws)) << "client " << i;
    }
}

// A client that reconnects with an older id gets the newest event at once; one that has seen
// the newest gets nothing more until the next draw.
TEST_F(PageTest, LastEventIdCatchesUp) {
    const auto service = start(kStillDraws);
    ASSERT_TRUE(service->isRunning());
    const auto draws = nlohmann::json::parse(bodyOf(fetchWith(service->port(), "/api/draws")));
    const std::string newest = draws["id"].get<std::string>();

    RawConnection behind(service->port());
    ASSERT_TRUE(behind.send(request("/events", "Last-Event-ID: 20000101001-00000000\r\n")));
    std::string caughtUp;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (eventIds(caughtUp).empty() && !behind.closed() && std::chrono::steady_clock::now() < deadline) {
        caughtUp += behind.readUntil("\n\n", 500ms);
    }
    EXPECT_EQ(eventIds(caughtUp), std::vector<std::string>{newest}) << caughtUp;

    for (const std::string& way : {"Last-Event-ID: " + newest + "\r\n", std::string()}) {
        RawConnection upToDate(service->port());
        ASSERT_TRUE(upToDate.send(request(way.empty() ? "/events?last=" + newest : "/events", way)));
        const std::string quiet = upToDate.readUntil("event:", 1500ms);
        EXPECT_TRUE(quiet.starts_with("HTTP/1.1 200")) << quiet;
        EXPECT_EQ(eventIds(quiet), std::vector<std::string>{}) << quiet;
    }
}

// A client that opens the stream with a tiny window and never reads: once its socket is full the
// service stops queueing events for it and closes it, while a client that reads gets every
// event in order. Each draw posted is awaited on the reading stream, so each makes one event.
TEST_F(PageTest, ASubscriberThatNeverReadsIsDroppedWhileAReaderGetsEveryEvent) {
    std::ofstream(m_dir.file("token")) << kAdminToken << "\n";
    const auto service =
        start({"--source", "feed", "--admin-token-file", m_dir.file("token"), "--request-timeout", "1"});
    ASSERT_TRUE(service->isRunning());
    httplib::Client admin(service->adminUrl());
    admin.set_bearer_token_auth(kAdminToken);

    RawConnection reader(service->port());
    ASSERT_TRUE(reader.send(request("/events", "")));
    std::string heard = reader.readUntil("retry: 2000\n\n", kWait);
    ASSERT_TRUE(heard.starts_with("HTTP/1.1 200")) << heard;
    // Small segments too: with the service's segments of 64 KiB on loopback its socket would
    // hold megabytes before it is full.
    RawConnection silent(service->port(), test::ReceiveLimits{.receiveBuffer = 1, .maxSegment = 536});
    ASSERT_TRUE(silent.send(request("/events", "")));
    const auto deadline = std::chrono::steady_clock::now() + 4min;
    while (eventSubscribers(admin) != 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(eventSubscribers(admin), 2);

    // The sockets hold a few tens of KiB, some 300 events here; a few more follow the drop.
    constexpr int kMostDraws = 900;
    constexpr int kDrawsAfterDrop = 5;
    std::vector<std::string> posted;
    int afterDrop = -1;
    for (const std::string& period : pastPeriods(kMostDraws)) {
        if (afterDrop == kDrawsAfterDrop || std::chrono::steady_clock::now() > deadline) break;
        const auto reply = admin.Post(
            "/admin/draw", "period=" + period + "&numbers=" + std::to_string(1 + posted.size() % 6) + ",3,5",
            "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply) << period << ": " << httplib::to_string(reply.error());
        ASSERT_EQ(reply->status, 200) << reply->body;
        posted.push_back(period);
        while (heard.find("id: " + period + "-") == std::string::npos && !reader.closed() &&
               std::chrono::steady_clock::now() < deadline) {
            heard += reader.readUntil("\n\n", 500ms);
        }
        ASSERT_NE(heard.find("id: " + period + "-"), std::string::npos) << "no event for " << period;
        if (afterDrop >= 0) {
            ++afterDrop;
        } else if (posted.size() % 10 == 0 && eventSubscribers(admin) == 1) {
            afterDrop = 0;
        }
    }
    ASSERT_GE(afterDrop, 0) << "the client that never reads was still held after " << posted.size()
                            << " events";

    std::vector<std::string> periods;
    for (const std::string& id : eventIds(heard)) periods.push_back(id.substr(0, id.find('-')));
    EXPECT_EQ(periods, posted);
    // The service has closed it: once the client reads what was sent, its stream ends.
    const std::string rest = silent.readUntilClosed(kWait);
    EXPECT_TRUE(silent.closed());
    EXPECT_TRUE(rest.starts_with("HTTP/1.1 200")) << rest.substr(0, 200);
    EXPECT_EQ(eventSubscribers(admin), 1);
}

}  // namespace
}  // namespace k3
