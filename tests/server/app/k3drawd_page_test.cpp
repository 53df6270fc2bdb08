// The page for browsers on a real k3drawd: its API with ETags, gzip and cache lives, its policy
// and first data, and the event stream
// read by many plain clients at once and by one that never reads (no browser; tests/server/web
// drives a real Chromium).
#include "tests/server/support/gunzip.h"
#include "tests/server/support/raw_connection.h"
#include "tests/support/drawd_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nettle/base64.h>
#include <nettle/sha2.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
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

// The policy's source for an inline element's text, as a browser computes it.
std::string digestSource(const std::string& text) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    char encoded[BASE64_ENCODE_RAW_LENGTH(SHA256_DIGEST_SIZE)];
    base64_encode_raw(encoded, sizeof digest, digest);
    return "'sha256-" + std::string(encoded, sizeof encoded) + "'";
}

// The texts of the page's elements that open with this exact tag, in order.
std::vector<std::string> elementTexts(const std::string& page, const std::string& open, const std::string& close) {
    std::vector<std::string> texts;
    for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
        const std::size_t end = page.find(close, at);
        texts.push_back(page.substr(at + open.size(), end - at - open.size()));
    }
    return texts;
}

// The page comes with its style, its script and its first data inside; the policy allows that
// style and script by their digests and nothing else inline.
TEST_F(PageTest, PageCarriesItsDataAndAllowsOnlyItsOwnInlineScriptAndStyle) {
    const auto service = start(kStillDraws);
    ASSERT_TRUE(service->isRunning());
    const std::string reply = fetchWith(service->port(), "/");
    ASSERT_TRUE(reply.starts_with("HTTP/1.1 200")) << reply;
    const std::string page = bodyOf(reply);
    const std::string policy = headerOf(reply, "Content-Security-Policy");
    EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos) << policy;
    const std::vector<std::string> scripts = elementTexts(page, "<script>", "</script>");
    const std::vector<std::string> styles = elementTexts(page, "<style>", "</style>");
    ASSERT_EQ(scripts.size(), 1U);
    ASSERT_EQ(styles.size(), 1U);
    EXPECT_NE(policy.find("script-src " + digestSource(scripts[0]) + ";"), std::string::npos) << policy;
    EXPECT_NE(policy.find("style-src " + digestSource(styles[0]) + ";"), std::string::npos) << policy;
    EXPECT_EQ(scripts[0].find("innerHTML"), std::string::npos);
    EXPECT_EQ(elementTexts(page, "<script src", ">").size(), 0U) << "no script file to wait for";
    EXPECT_EQ(elementTexts(page, "<link rel=\"stylesheet\"", ">").size(), 0U) << "no style file to wait for";

    // The first data are the API's replies for a new visitor's choices, as they are.
    const std::vector<std::string> data = elementTexts(page, "<script type=\"application/json\" id=\"first\">", "</script>");
    ASSERT_EQ(data.size(), 1U);
    const auto first = nlohmann::json::parse(data[0]);
    EXPECT_EQ(first["draws"], nlohmann::json::parse(bodyOf(fetchWith(service->port(), "/api/draws"))));
    EXPECT_EQ(first["plan"], nlohmann::json::parse(bodyOf(fetchWith(service->port(), "/api/plan?periods=3"))));
    EXPECT_EQ(first["statistics"], nlohmann::json::parse(bodyOf(fetchWith(service->port(), "/api/statistics?draws=50"))));
    EXPECT_FALSE(first["draws"]["newest"].is_null());
    EXPECT_NE(page.find("<pre id=\"plan\">"), std::string::npos);
}

struct ServedCase {
    const char* path;
    int status;
    const char* contentType;
    const char* cacheControl;
};

class ServedFiles : public PageTest, public ::testing::WithParamInterface<ServedCase> {};

// What each address answers and how long a browser or a cache in front may keep it.
TEST_P(ServedFiles, StatusTypeAndCacheLife) {
    const auto service = start(kStillDraws);
    ASSERT_TRUE(service->isRunning());
    const ServedCase& expected = GetParam();
    const std::string reply = fetchWith(service->port(), expected.path);
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 " + std::to_string(expected.status))) << reply.substr(0, 200);
    EXPECT_EQ(headerOf(reply, "Content-Type"), expected.contentType);
    EXPECT_EQ(headerOf(reply, "Cache-Control"), expected.cacheControl);
    if (expected.status == 200) {
        EXPECT_FALSE(bodyOf(reply).empty());
        EXPECT_EQ(headerOf(reply, "Vary"), "Accept-Encoding");
        EXPECT_TRUE(std::regex_match(headerOf(reply, "Date"),
                                     std::regex("[A-Z][a-z]{2}, \\d\\d [A-Z][a-z]{2} \\d{4} \\d\\d:\\d\\d:\\d\\d GMT")))
            << headerOf(reply, "Date");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Page, ServedFiles,
    ::testing::Values(ServedCase{"/", 200, "text/html; charset=utf-8", "no-cache"},
                      ServedCase{"/api/draws", 200, "application/json; charset=utf-8", "public, max-age=2"},
                      ServedCase{"/api/plan.csv?periods=1", 200, "text/csv; charset=utf-8", "public, max-age=2"},
                      ServedCase{"/sw.js", 200, "text/javascript; charset=utf-8", "no-cache"},
                      ServedCase{"/manifest.webmanifest", 200, "application/manifest+json", "public, max-age=86400"},
                      ServedCase{"/favicon.ico", 200, "image/x-icon", "public, max-age=86400"},
                      ServedCase{"/static/icon-192.png", 200, "image/png", "public, max-age=86400"},
                      ServedCase{"/static/icon-maskable-512.png", 200, "image/png", "public, max-age=86400"},
                      ServedCase{"/static/apple-touch-icon.png", 200, "image/png", "public, max-age=86400"},
                      ServedCase{"/static/page.js", 404, "", ""}, ServedCase{"/static/index.html", 404, "", ""},
                      ServedCase{"/static/none.js", 404, "", ""}));

class GzippedReplies : public PageTest, public ::testing::WithParamInterface<const char*> {};

// A browser that takes gzip gets the same bytes gzipped, under an ETag of their own that gives
// 304 in turn; one that does not, or refuses it, gets them as they are.
TEST_P(GzippedReplies, SameBytesOwnEtag) {
    const auto service = start(kStillDraws);
    ASSERT_TRUE(service->isRunning());
    const std::string plain = fetchWith(service->port(), GetParam());
    ASSERT_TRUE(plain.starts_with("HTTP/1.1 200")) << plain.substr(0, 200);
    EXPECT_EQ(headerOf(plain, "Content-Encoding"), "");
    const std::string packed = fetchWith(service->port(), GetParam(), "Accept-Encoding: gzip, deflate, br\r\n");
    ASSERT_TRUE(packed.starts_with("HTTP/1.1 200")) << packed.substr(0, 200);
    EXPECT_EQ(headerOf(packed, "Content-Encoding"), "gzip");
    EXPECT_EQ(headerOf(packed, "Vary"), "Accept-Encoding");
    EXPECT_LT(bodyOf(packed).size(), bodyOf(plain).size());
    EXPECT_EQ(test::gunzipped(bodyOf(packed)), bodyOf(plain));
    const std::string etag = headerOf(packed, "ETag");
    EXPECT_NE(etag, headerOf(plain, "ETag"));
    const std::string again =
        fetchWith(service->port(), GetParam(), "Accept-Encoding: gzip\r\nIf-None-Match: " + etag + "\r\n");
    EXPECT_TRUE(again.starts_with("HTTP/1.1 304")) << again.substr(0, 200);
    const std::string refused = fetchWith(service->port(), GetParam(), "Accept-Encoding: gzip;q=0, br\r\n");
    EXPECT_EQ(headerOf(refused, "Content-Encoding"), "");
    EXPECT_EQ(bodyOf(refused), bodyOf(plain));
}

INSTANTIATE_TEST_SUITE_P(Page, GzippedReplies,
                         ::testing::Values("/", "/api/draws", "/api/plan?periods=2", "/api/statistics?draws=500",
                                           "/api/draws.csv?draws=100", "/sw.js", "/manifest.webmanifest"));

// The stream opens with a heartbeat the page can see: the service's time and the period.
TEST_F(PageTest, StreamOpensWithANamedHeartbeat) {
    const auto service = start(kStillDraws);
    ASSERT_TRUE(service->isRunning());
    RawConnection stream(service->port());
    ASSERT_TRUE(stream.send(request("/events", "")));
    const std::string head = stream.readUntil("\"every\":15}\n\n", kWait);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(head, found, std::regex("\r\n\r\nretry: 2000\n\nevent: heartbeat\ndata: \\{\"at\":(\\d+),\"every\":15\\}\n\n$")))
        << head;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_LE(std::abs(now - std::stoll(found[1].str())), 5000) << "the service's clock in milliseconds";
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
