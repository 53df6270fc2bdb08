// A store that stops answering, in-process: the players' calls and pages inside the recent draws
// are still answered as before, the others with an error (never an empty table), the health
// check says why, and all comes back when the store does.
#include "platform/clock.h"
#include "server/admin/admin_endpoint.h"
#include "server/feed/draw_feed.h"
#include "server/feed/draw_intake.h"
#include "server/feed/random_source.h"
#include "server/protocol/call_key_registry.h"
#include "server/protocol/draw_functions.h"
#include "server/protocol/protocol_endpoint.h"
#include "server/metrics/service_metrics.h"
#include "server/routes/admin_routes.h"
#include "server/routes/service_routes.h"
#include "server/store/open_store.h"
#include "server/web/page_feed.h"
#include "server/web/page_routes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>

namespace k3 {
namespace {

// A real store whose reads and writes can be made to fail, as a database that went away.
class SwitchableDrawStore final : public DrawStore {
public:
    // The wrapper holds a reference and does not own the store. The fixture declares m_store
    // first, so it outlives the wrapper.
    explicit SwitchableDrawStore(DrawStore& store) : m_store(store) {}

    // The flag is atomic, so a flip is seen by any thread reading through this store.
    void setDown(bool down) { m_down = down; }

    // While down, append fails without reaching the real store.
    bool append(const std::vector<StoredDraw>& draws) override { return !m_down && m_store.append(draws); }
    // A failed put carries kDown as its error, which is how the reason reaches the operator's
    // health check.
    PutOutcome put(const std::vector<StoredDraw>& draws, const PutRules& rules) override {
        if (m_down) {
            PutOutcome refused;
            refused.failed = true;
            refused.error = kDown;
            return refused;
        }
        return m_store.put(draws, rules);
    }
    // Every read goes through read(), which answers with a refusal while down.
    DrawsRead latest(int count) const override { return read([&] { return m_store.latest(count); }); }
    DrawsRead ofDay(std::string_view day) const override { return read([&] { return m_store.ofDay(day); }); }
    DrawRead find(std::string_view period) const override { return read([&] { return m_store.find(period); }); }
    DrawsRead findMany(const std::vector<std::string>& periods) const override {
        return read([&] { return m_store.findMany(periods); });
    }
    DrawsRead from(std::string_view period, int count) const override {
        return read([&] { return m_store.from(period, count); });
    }
    CorrectionsRead corrections(std::string_view period) const override {
        return read([&] { return m_store.corrections(period); });
    }
    // abandon is always passed through, down or not.
    void abandon() override { m_store.abandon(); }

    // Tests look for this exact text in health and admin bodies.
    static constexpr const char* kDown = "server closed the connection unexpectedly";

private:
    // The return type is the read's own result type. Each such type must offer a static
    // refused(message), and the real read runs only while up.
    template <typename Read>
    auto read(const Read& readStore) const -> decltype(readStore()) {
        return m_down ? decltype(readStore())::refused(kDown) : readStore();
    }

    DrawStore& m_store;
    std::atomic<bool> m_down = false;
};

class StoreOutageTest : public ::testing::Test {
protected:
    // The feed is built on the wrapper, so every feed read and write goes through the switch.
    // m_functions and the endpoint each get their own table from the same feed. The routes get an
    // empty OfferedFile.
    StoreOutageTest() {
        std::string error;
        m_store = openDrawStore(m_dir.file("draws.sqlite3"), error);
        EXPECT_TRUE(m_store) << error;
        m_switchable = std::make_unique<SwitchableDrawStore>(*m_store);
        m_feed = std::make_unique<DrawFeed>(*m_switchable, m_schedule, m_random, m_clock);
        EXPECT_TRUE(m_feed->start(error)) << error;
        m_functions = makeDrawFunctions(*m_feed, "{}");
        m_endpoint = std::make_unique<ProtocolEndpoint>(m_keys, m_random, m_clock, makeDrawFunctions(*m_feed, "{}"));
        m_page = std::make_unique<PageFeed>(*m_feed);
        m_pageRoutes = std::make_unique<PageRoutes>(*m_page);
        m_routes = std::make_unique<ServiceRoutes>(*m_feed, *m_endpoint, *m_pageRoutes, OfferedFile{});
    }

    // call runs a function straight from the table, skipping the endpoint's sealing. at() throws
    // on an unknown name.
    CallOutcome call(const std::string& function, const std::vector<std::string>& params) {
        return m_functions.at(function).run(params);
    }

    // The health check on the operator's address, which gives the reason.
    HttpReply operatorHealth() {
        // Fresh admin routes are made for each check, sharing only the feed's health.
        ServiceMetrics metrics;
        AdminRoutes operatorSide(nullptr, metrics, m_feed->health());
        HttpRequest request;
        request.method = "GET";
        request.path = "/healthz";
        HttpAnswer answer = operatorSide.answer(request);
        // An answer left for later is run here on the test thread.
        return answer.reply ? *answer.reply : answer.later();
    }

    HttpReply get(const std::string& path) {
        HttpRequest request;
        request.method = "GET";
        request.path = path;
        HttpAnswer answer = m_routes->answer(request);
        return answer.reply ? *answer.reply : answer.later();
    }

    test::TempDir m_dir;
    // 2026-12-10 12:05 in Beijing: 20261210022 is the newest of the 120 draws a new store gets.
    FakeClock m_clock{0, 0, *parseDateTimeAsUtc("2026-12-10 04:05:00"), 8 * 3600};
    SystemRandom m_random;
    DrawSchedule m_schedule{0};
    CallKeyRegistry m_keys;
    std::unique_ptr<DrawStore> m_store;
    std::unique_ptr<SwitchableDrawStore> m_switchable;
    std::unique_ptr<DrawFeed> m_feed;
    CallFunctions m_functions;
    std::unique_ptr<ProtocolEndpoint> m_endpoint;
    std::unique_ptr<PageFeed> m_page;
    std::unique_ptr<PageRoutes> m_pageRoutes;
    std::unique_ptr<ServiceRoutes> m_routes;
};

TEST_F(StoreOutageTest, HeldDrawsAreServedAndTheRestIsAnErrorNeverAnEmptyAnswer) {
    struct Case {
        const char* name;
        const char* function;
        std::vector<std::string> params;
        bool held;  // answered from memory during the outage
    };
    // The day before the store's first draw is answered during the outage too, just like the held
    // draws.
    const Case cases[] = {
        {"the 50 newest", "select_draw", {"", "50"}, true},
        {"the 500 newest", "select_draw", {"", "500"}, true},
        {"today", "select_draw_date", {"", "2026-12-10"}, true},
        {"a held period", "getforecast", {"", "x", "20261210005"}, true},
        {"a day before the store's first draw", "select_draw_date", {"", "2026-11-01"}, true},
    };
    std::vector<CallOutcome> before;
    for (const Case& c : cases) {
        // Each case must succeed while the store is up, and its data is kept for comparison.
        before.push_back(call(c.function, c.params));
        ASSERT_EQ(before.back().error, ServiceError::None) << c.name;
    }
    m_switchable->setDown(true);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CallOutcome during = call(cases[i].function, cases[i].params);
        EXPECT_EQ(during.error, ServiceError::None) << cases[i].name;
        // The same data as before shows that none of these went to the store.
        EXPECT_EQ(during.data, before[i].data) << cases[i].name;
    }
    // The history and advert pages still render during the outage.
    EXPECT_EQ(get("/history").status, 200);
    EXPECT_EQ(get("/advert").status, 200);
}

TEST_F(StoreOutageTest, WhatTheHeldDrawsCannotSettleIsAServiceErrorAndA503) {
    // More draws than the window holds, so that the oldest are only in the store.
    std::vector<StoredDraw> older;
    // Eight days of 82 draws each add 656 draws. Day 1, number 5 gives period 20261101005, drawn
    // on 2026-11-01.
    for (int day = 1; day <= 8; ++day) {
        for (int number = 1; number <= 82; ++number) {
            const std::string n = std::to_string(number);
            older.push_back({DrawRecord{"吉林快三", "2026110" + std::to_string(day) + std::string(3 - n.size(), '0') + n,
                                        "2026-11-0" + std::to_string(day) + " 08:40:00", "1,2,3", 7},
                             0});
        }
    }
    // This append goes to m_store directly, around the switch, so it works whatever the flag says.
    ASSERT_TRUE(m_store->append(older));
    m_feed->refresh(true);
    // With the store up, the old day is read from the store.
    ASSERT_EQ(call("select_draw_date", {"", "2026-11-01"}).error, ServiceError::None);

    m_switchable->setDown(true);
    const struct {
        const char* function;
        std::vector<std::string> params;
    } cases[] = {
        {"select_draw_date", {"", "2026-11-01"}},
        {"getforecast", {"", "x", "20261210005", "20261101001"}},
    };
    // A day outside the window fails, and so does a forecast mixing a held period with one only in
    // the store. Each gives StoreUnavailable and empty data, never an empty table.
    for (const auto& c : cases) {
        const CallOutcome refused = call(c.function, c.params);
        EXPECT_EQ(refused.error, ServiceError::StoreUnavailable) << c.function;
        EXPECT_EQ(refused.data, "") << c.function;
    }
    // The 500 newest are still held, so they come from memory.
    EXPECT_EQ(call("select_draw", {"", "500"}).error, ServiceError::None);
    // The reply the window reads: a non-zero errcode, which it takes as a failure.
    const std::string reply = errorReply(ServiceError::StoreUnavailable);
    // StoreUnavailable is sent as errcode 1006.
    EXPECT_NE(reply.find(R"("errcode":"1006")"), std::string::npos) << reply;
}

// The public check says only that the store cannot be used; the operator's side says why.
TEST_F(StoreOutageTest, TheHealthCheckSaysWhyOnlyToTheOperatorAndRecoversWithTheStore) {
    EXPECT_EQ(get("/healthz").status, 200);
    m_switchable->setDown(true);
    // A refresh during the outage returns 0 and marks the feed unhealthy.
    EXPECT_EQ(m_feed->refresh(), 0);
    const HttpReply down = get("/healthz");
    EXPECT_EQ(down.status, 503);
    // The public body gives no reason.
    EXPECT_EQ(down.body, "unavailable");
    const HttpReply told = operatorHealth();
    EXPECT_EQ(told.status, 503);
    // The operator's body carries the store's own error text.
    EXPECT_NE(told.body.find(SwitchableDrawStore::kDown), std::string::npos) << told.body;

    m_switchable->setDown(false);
    // One refresh after the store returns brings health back to 200 with "ok".
    m_feed->refresh();
    const HttpReply back = get("/healthz");
    EXPECT_EQ(back.status, 200);
    EXPECT_EQ(back.body, "ok");
}

// The routes file call keys under the caller's IPv6 /64, as connections count: a key made from
// one address of a /64 is the whole /64's, and no other /64's.
TEST_F(StoreOutageTest, CallKeysAreKeptPerIpv6Prefix) {
    HttpRequest handshake;
    handshake.method = "POST";
    handshake.path = "/draw";
    handshake.body = "DATA=GETRAND?1494000000";
    // The handshake comes from one full IPv6 address.
    handshake.clientAddress = "2001:db8:1:2::1";
    ASSERT_TRUE(m_routes->answer(handshake).reply);
    const auto anyKey = [](std::string_view) { return true; };
    const int64_t now = m_clock.nowSeconds();
    // The key is filed under the /64 prefix, not the full address and not a neighbouring /64.
    EXPECT_TRUE(m_keys.find("2001:db8:1:2::/64", now, "", anyKey));
    EXPECT_FALSE(m_keys.find("2001:db8:1:2::1", now, "", anyKey));
    EXPECT_FALSE(m_keys.find("2001:db8:1:3::/64", now, "", anyKey));
}

TEST_F(StoreOutageTest, AFailedWriteOfTheRandomDrawsMakesTheServiceUnhealthyUntilOneSucceeds) {
    m_switchable->setDown(true);
    m_clock.advance(600);  // the next draw falls due
    // While down, the due draw cannot be written, so advance returns 0 and the newest period stays
    // 022.
    EXPECT_EQ(m_feed->advance(), 0);
    EXPECT_EQ(m_feed->newestPeriod(), "20261210022");
    EXPECT_EQ(get("/healthz").status, 503);

    m_switchable->setDown(false);
    // The first successful write adds 023 and clears the unhealthy state.
    EXPECT_EQ(m_feed->advance(), 1);
    EXPECT_EQ(m_feed->newestPeriod(), "20261210023");
    EXPECT_EQ(get("/healthz").status, 200);
    const CallOutcome history = call("select_draw", {"", "1"});
    EXPECT_NE(history.data.find("20261210023"), std::string::npos);
}

TEST_F(StoreOutageTest, TheAdminEndpointAnswers503ForWhatTheStoreCannotReadOrTake) {
    // AdminEndpoint is given this token, and every request below carries it as a Bearer
    // credential.
    const std::string token(40, 't');
    // The intake writes through the switch and reports to the feed's health, so its failed writes
    // make the service unhealthy.
    DrawIntake intake(*m_switchable, m_schedule, m_clock, &m_feed->health());
    AdminEndpoint admin(*m_feed, intake, m_clock, token, 65536);
    const auto request = [&](const std::string& method, const std::string& path, const std::string& query,
                             const std::string& body) {
        HttpRequest r;
        r.method = method;
        r.path = path;
        r.query = query;
        r.headers = {{"authorization", "Bearer " + token}, {"content-type", "application/x-www-form-urlencoded"}};
        r.body = body;
        r.clientAddress = "127.0.0.1";
        return admin.answer(r);
    };
    // With the store up, listing five draws from 001 succeeds.
    ASSERT_EQ(request("GET", "/admin/draws", "from=20261210001&count=5", "").status, 200);

    m_switchable->setDown(true);
    // The corrections of a listed draw are read from the store, held or not.
    const HttpReply listed = request("GET", "/admin/draws", "from=20261210001&count=5", "");
    EXPECT_EQ(listed.status, 503);
    EXPECT_NE(listed.body.find(SwitchableDrawStore::kDown), std::string::npos) << listed.body;
    // A posted draw cannot be written while down, so it is 503.
    const HttpReply posted = request("POST", "/admin/draw", "", "period=20261210023&numbers=1,2,3");
    EXPECT_EQ(posted.status, 503);
    EXPECT_EQ(get("/healthz").status, 503);
    const HttpReply down = operatorHealth();
    EXPECT_EQ(down.status, 503);
    // The operator's health body mentions the failed write.
    EXPECT_NE(down.body.find("write"), std::string::npos) << down.body;

    m_switchable->setDown(false);
    m_clock.advance(600);  // 20261210023 is due
    // After the store returns and 023 falls due, the same post succeeds and the service is healthy
    // again.
    EXPECT_EQ(request("POST", "/admin/draw", "", "period=20261210023&numbers=1,2,3").status, 200);
    EXPECT_EQ(get("/healthz").status, 200);
}

}  // namespace
}  // namespace k3
