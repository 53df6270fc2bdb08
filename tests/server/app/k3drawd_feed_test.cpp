// k3drawd fed with official results: its import and add commands and its admin endpoints, run as
// real processes on one database, read back through the client's own ServiceClient.
#include "draws/draw_record.h"
#include "platform/clock.h"
#include "draws/draw_period.h"
#include "draws/draw_time.h"
#include "server/feed/draw_schedule.h"
#include "service/request_envelope.h"
#include "service/service_client.h"
#include "tests/support/drawd_process.h"
#include "tests/support/drawd_run.h"
#include "tests/support/result_assertions.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <random>
#include <thread>

namespace k3 {
namespace {

using test::DrawdProcess;
using test::ProcessEnd;
using test::runDrawd;

// The admin token written to the token file. It is longer than the 32-character minimum that
// AShortAdminTokenIsRefusedAtStart shows the service enforcing.
constexpr const char* kToken = "feed-token-7Qx-of-thirty-two-chars";
// The content type of admin posts sent as form fields; one test sends JSON instead.
constexpr const char* kForm = "application/x-www-form-urlencoded";

// count periods up to the timetable's latest draw now, oldest first. The processes run in the
// test's own time zone, so they see the same timetable.
std::vector<std::string> recentPeriods(int count) {
    // Starts from the latest timetable period at the current time and steps back with
    // previousPeriod. It fills the vector from its end, so count 3 gives the periods two before,
    // one before, and the latest itself, in that order.
    SystemClock clock;
    const DrawSchedule schedule(0);
    DrawPeriod period = schedule.latestTimetablePeriod(clock.nowSeconds());
    std::vector<std::string> periods(static_cast<size_t>(count));
    for (auto slot = periods.rbegin(); slot != periods.rend(); ++slot, period = previousPeriod(period)) {
        *slot = periodText(period);
    }
    return periods;
}

// Same base-6 dice scheme as the export test, for example i = 7 gives "2,2,1". The numbers are not
// sorted, so tests can check that the service sorts them.
std::string numbersOf(size_t i) {
    return std::to_string(i % 6 + 1) + "," + std::to_string(i / 6 % 6 + 1) + "," +
           std::to_string(i / 36 % 6 + 1);
}

// Sorting the characters of "a,b,c" puts the two commas first, because ',' comes before every
// digit, and the three digits after them in order. "2,2,1" sorts to ",,122", and positions 2 to 4
// give "1,2,2".
std::string ascending(std::string numbers) {
    std::sort(numbers.begin(), numbers.end());
    return std::string{numbers[2], ',', numbers[3], ',', numbers[4]};
}

class K3drawdFeedTest : public ::testing::Test {
protected:
    std::string db() const { return m_dir.file("draws.sqlite3"); }

    // A fed service on the test's database with an admin token file (the token and a line
    // break); the test stops when it does not come up.
    void startService(bool withAdmin = true, const std::vector<std::string>& extra = {}) {
        // Every service in this fixture reads the test's own SQLite file, the same one the command
        // helper passes to one-off processes.
        std::vector<std::string> arguments = {"--source", "feed", "--db", db()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        if (withAdmin) {
            // The token is written with a trailing line break, so each start also checks that the
            // service ignores it.
            std::ofstream(m_dir.file("token")) << kToken << "\n";
            arguments.insert(arguments.end(), {"--admin-token-file", m_dir.file("token")});
        }
        m_service = std::make_unique<DrawdProcess>(arguments);
        ASSERT_TRUE(m_service->isRunning()) << m_service->error();
        // The client is connected before any test step, so every later call goes through the real
        // protocol.
        ASSERT_TRUE(test::succeeded(m_client.init(m_service->initUrl(), kServiceAppId)));
        m_http = std::make_unique<httplib::Client>(m_service->url());
        // Without a token file the admin paths are asked of the public address, which has none.
        m_admin = std::make_unique<httplib::Client>(withAdmin ? m_service->adminUrl() : m_service->url());
    }

    ProcessEnd command(std::vector<std::string> arguments) {
        // Puts "--db" and the path right after the subcommand name, so {"import", file} runs as
        // {"import", "--db", path, file}. The arguments must not be empty.
        arguments.insert(arguments.begin() + 1, {"--db", db()});
        return runDrawd(arguments);
    }

    // A file of the draws, one a line in the given order, with CRLF line ends.
    std::string writeImport(const std::vector<std::string>& lines) {
        // The counter gives each file a new name, so import files written in a loop do not
        // overwrite one another. Binary mode keeps "\r\n" as written.
        const std::string path = m_dir.file("import-" + std::to_string(++m_files) + ".txt");
        std::ofstream file(path, std::ios::binary);
        for (const std::string& line : lines) {
            file << line << "\r\n";
        }
        return path;
    }

    httplib::Result postDraw(const std::string& body, const std::string& token = kToken) {
        // Sends the right token by default; tests pass another one to be refused.
        return m_admin->Post("/admin/draw", {{"Authorization", "Bearer " + token}}, body, kForm);
    }

    DrawTable history(int count) {
        // Reads the newest count draws through the client. On failure it records the failure and
        // returns an empty table, so the caller's size checks fail instead of crashing.
        const Result<DrawTable> tableResult = m_client.selectDraw(count);
        EXPECT_TRUE(test::succeeded(tableResult));
        const DrawTable table = tableResult.valueOr({});
        return table;
    }

    DrawStatus newest() {
        const Result<std::vector<std::string>> fieldsResult = m_client.newestDraw();
        EXPECT_TRUE(test::succeeded(fieldsResult));
        const std::vector<std::string> fields = fieldsResult.valueOr({});
        // The newest-draw answer has eight fields, which fromNewestFields splits into the last
        // draw and the next one.
        EXPECT_EQ(fields.size(), 8u);
        return fromNewestFields(fields);
    }

    // The draw everything the client asks shows as the newest: latest draw, history and probe.
    // The service takes up a write of another process within its poll.
    void expectNewestEverywhere(const std::string& period, const std::string& numbers) {
        // Polls every 20 ms for up to 5 s until the newest draw shows the expected period and
        // numbers. Only then are the other views checked.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        DrawStatus status = newest();
        while ((status.last.period != period || status.last.numbers != numbers) &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            status = newest();
        }
        EXPECT_EQ(status.last.period, period);
        EXPECT_EQ(status.last.numbers, numbers);
        // The next draw shown must be exactly one period after the newest stored one.
        EXPECT_EQ(status.next.period, periodText(nextPeriod(*parsePeriod(period))));
        const DrawTable table = history(1);
        ASSERT_EQ(table.size(), 1u);
        // The first history row must be the same draw as the newest-draw answer.
        EXPECT_EQ(fromTableRow(table.front()), status.last);
        EXPECT_EQ(m_client.probeNewestPeriod().valueOr(""), period);
    }

    nlohmann::json listed(const std::string& from, int count) {
        // Lists stored draws from a given period on, through the admin address with the right
        // token.
        const auto reply = m_admin->Get("/admin/draws?from=" + from + "&count=" + std::to_string(count),
                                       {{"Authorization", std::string("Bearer ") + kToken}});
        EXPECT_TRUE(reply && reply->status == 200);
        // Parsing with exceptions off turns a body that is not JSON into a discarded value. A
        // failed request gives null, so indexing it yields no draws instead of throwing.
        return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
    }

    test::TempDir m_dir;
    SystemClock m_clock;
    // m_clock is declared before m_client, so it is built before the client that takes it.
    ServiceClient m_client{m_clock};
    std::unique_ptr<DrawdProcess> m_service;
    std::unique_ptr<httplib::Client> m_http;
    std::unique_ptr<httplib::Client> m_admin;
    // Counts the import files written, for their names.
    int m_files = 0;
};

TEST_F(K3drawdFeedTest, AnEmptyFedServiceAnswersTheProbeWithAnEmptyText) {
    startService();
    // The probe is asked over plain HTTP. An empty database answers 200 with an empty body instead
    // of an error.
    const auto probe = m_http->Get("/newphase");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);
    EXPECT_EQ(probe->body, "");
    const DrawStatus status = newest();
    EXPECT_EQ(status.last.period, "");
    // Even with no draw stored, the next period is a valid one from the timetable.
    EXPECT_TRUE(parsePeriod(status.next.period)) << status.next.period;
    EXPECT_TRUE(history(50).empty());
    // No draw is made up while the service runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(m_client.probeNewestPeriod().valueOr(""), "");
}

TEST_F(K3drawdFeedTest, ImportOfTwoHundredInAnyOrderGivesTheNewestFiftyAndRunsAgainUnchanged) {
    startService();
    const std::vector<std::string> periods = recentPeriods(200);
    std::vector<std::string> lines;
    for (size_t i = 0; i < periods.size(); ++i) {
        // Odd lines carry the name and even lines leave it empty. Every third line, where i % 3 is
        // 0, has a seed of 1000 + i, and the rest leave it empty.
        lines.push_back((i % 2 ? "吉林快三" : "") + std::string("|+|") + periods[i] + "|+||+|" +
                        numbersOf(i) + "|+|" + (i % 3 ? "" : std::to_string(1000 + i)));
    }
    // A fixed seed shuffles the lines the same way on every run, so the import sees them out of
    // order.
    std::shuffle(lines.begin(), lines.end(), std::mt19937(12));
    const std::string file = writeImport(lines);

    const ProcessEnd first = command({"import", file});
    EXPECT_EQ(first.exitStatus, 0) << first.output;
    EXPECT_EQ(first.output, "imported 200 draw(s) from " + file + ": 200 added, 0 unchanged, 0 corrected\n");
    expectNewestEverywhere(periods.back(), ascending(numbersOf(periods.size() - 1)));
    const DrawTable table = history(50);
    ASSERT_EQ(table.size(), 50u);
    for (size_t row = 0; row < table.size(); ++row) {
        // History comes newest first, so row 0 holds periods[199].
        const size_t i = periods.size() - 1 - row;
        ASSERT_EQ(table[row].size(), 5u);
        // Every row shows the name, including those whose line left it empty.
        EXPECT_EQ(table[row][0], "吉林快三");
        EXPECT_EQ(table[row][1], periods[i]);
        EXPECT_EQ(table[row][3], ascending(numbersOf(i)));
        // The seed is never "0", including where the line gave none.
        EXPECT_NE(table[row][4], "0");
        EXPECT_EQ(parseBeijingTime(table[row][2]).has_value(), true) << table[row][2];
    }
    expectNewestEverywhere(periods.back(), ascending(numbersOf(periods.size() - 1)));

    // Importing the same file again must change nothing and count all 200 as unchanged.
    const ProcessEnd again = command({"import", file});
    EXPECT_EQ(again.exitStatus, 0) << again.output;
    EXPECT_EQ(again.output, "imported 200 draw(s) from " + file + ": 0 added, 200 unchanged, 0 corrected\n");
    EXPECT_EQ(history(50), table);
    // History stops at 50 rows, but the admin listing from the oldest period returns all 200.
    EXPECT_EQ(listed(periods.front(), 1000)["draws"].size(), 200u);
}

TEST_F(K3drawdFeedTest, AFileWithOneBadLineStoresNothingAndNamesTheLine) {
    startService();
    const std::vector<std::string> periods = recentPeriods(10);
    const struct {
        const char* name;
        std::string badLine;
        std::string message;
    } cases[] = {
        {"die seven", "|+|" + periods[6] + "|+||+|1,2,7|+|",
         R"(line 7: numbers "1,2,7": "7" is not a die's)"},
        {"four numbers", "|+|" + periods[6] + "|+||+|1,2,3,4|+|",
         R"(line 7: numbers "1,2,3,4": three numbers)"},
        {"short period", "|+|2026121001|+||+|1,2,3|+|", R"(line 7: period "2026121001": must be 11 digits)"},
        {"no date", "|+|20261332001|+||+|1,2,3|+|",
         R"(line 7: period "20261332001": 20261332 is not a date)"},
        {"malformed", "20261210001 1,2,3", "line 7: a draw is extra|+|period|+|drawTime|+|numbers|+|seed"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        for (size_t i = 0; i < periods.size(); ++i) {
            lines.push_back(i == 6 ? c.badLine : "|+|" + periods[i] + "|+||+|" + numbersOf(i) + "|+|");
        }
        const ProcessEnd end = command({"import", writeImport(lines)});
        // One bad line makes the whole import fail with exit 1, and none of the good lines are
        // stored.
        EXPECT_EQ(end.exitStatus, 1) << c.name;
        EXPECT_NE(end.output.find(c.message), std::string::npos) << c.name << ": " << end.output;
        EXPECT_NE(end.output.find("nothing stored"), std::string::npos) << c.name;
    }
    // After all five cases, the database is still empty.
    EXPECT_TRUE(history(50).empty());
    EXPECT_EQ(m_client.probeNewestPeriod().valueOr(""), "");
}

TEST_F(K3drawdFeedTest, AddAndAnAuthorisedPostShowAtOnce) {
    startService();
    const std::vector<std::string> periods = recentPeriods(2);
    const ProcessEnd added = command({"add", periods[0], "5,3,4"});
    EXPECT_EQ(added.exitStatus, 0) << added.output;
    // The command sorts the numbers, so "5,3,4" is stored and shown as "3,4,5".
    EXPECT_NE(added.output.find(periods[0] + " 3,4,5 at "), std::string::npos) << added.output;
    expectNewestEverywhere(periods[0], "3,4,5");

    const auto posted = postDraw("period=" + periods[1] + "&numbers=6,6,1");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 200) << posted->body;
    // The reply echoes the sorted numbers and states that the draw was added.
    EXPECT_EQ(posted->body, R"({"period":")" + periods[1] + R"(","numbers":"1,6,6","result":"added"})");
    // Written by the service itself: the probe knows at once.
    EXPECT_EQ(m_client.probeNewestPeriod().valueOr(""), periods[1]);
    expectNewestEverywhere(periods[1], "1,6,6");
    // Both writes are stored, one from the command and one from the post.
    EXPECT_EQ(history(50).size(), 2u);
}

TEST_F(K3drawdFeedTest, WithoutTheTokenOrWithAWrongOneTheAnswerIs401) {
    startService();
    const std::string body = "period=" + recentPeriods(1).front() + "&numbers=1,2,3";
    // Sent with no Authorization header at all. The answer is 401 with a Bearer challenge.
    const auto none = m_admin->Post("/admin/draw", body, kForm);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 401);
    EXPECT_EQ(none->get_header_value("WWW-Authenticate"), "Bearer");
    // A token that is only a prefix of the right one is refused as well.
    const auto wrong = postDraw(body, "feed-token-7Qy");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 401);
    // The listing endpoint checks the token in the same way.
    const auto list = m_admin->Get("/admin/draws?from=20200101001", {{"Authorization", "Bearer nope"}});
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 401);
    // None of the refused posts stored anything.
    EXPECT_EQ(m_client.probeNewestPeriod().valueOr(""), "");
}

TEST_F(K3drawdFeedTest, RefusedCallersAreHeldBackWithoutHoldingUpAnyoneElse) {
    startService();
    // More refused callers than the service has threads: were each held on a thread, the
    // client's calls below would wait for them.
    constexpr int kRefused = 16;
    std::atomic<int> answered = 0;
    std::vector<std::thread> refused;
    for (int i = 0; i < kRefused; ++i) {
        // Each thread posts to the admin address without a token and counts its answer. Every
        // answer must be a 401.
        refused.emplace_back([this, &answered] {
            httplib::Client http(m_service->adminUrl());
            const auto reply = http.Post("/admin/draw", "period=1", kForm);
            EXPECT_TRUE(reply && reply->status == 401);
            ++answered;
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let them arrive
    // A second client gets its own connection, so it does not share the fixture's client.
    ServiceClient client(m_clock);
    ASSERT_TRUE(test::succeeded(client.init(m_service->initUrl(), kServiceAppId)));
    const Result<std::vector<std::string>> fieldsResult = client.newestDraw();
    EXPECT_TRUE(test::succeeded(fieldsResult));
    const std::vector<std::string> fields = fieldsResult.valueOr({});
    EXPECT_EQ(client.probeNewestPeriod().valueOr(""), "");
    // Each refusal is held for half a second; the client was served long before.
    EXPECT_EQ(answered.load(), 0);
    for (std::thread& caller : refused) {
        caller.join();
    }
    // After the join, every refused caller has had its 401.
    EXPECT_EQ(answered.load(), kRefused);
}

TEST_F(K3drawdFeedTest, WithoutATokenFileThereAreNoAdminEndpoints) {
    // With no token file, m_admin points at the public address.
    startService(false);
    const auto posted = postDraw("period=" + recentPeriods(1).front() + "&numbers=1,2,3");
    ASSERT_TRUE(posted);
    // The admin path there is unknown, so it answers 404 rather than 401.
    EXPECT_EQ(posted->status, 404);
    EXPECT_EQ(m_client.probeNewestPeriod().valueOr(""), "");
}

// The admin endpoints listen only on their own address: the public one answers them as any
// unknown path, with the right token too, and stores nothing.
TEST_F(K3drawdFeedTest, TheAdminEndpointsAreNotReachableOnThePublicAddress) {
    startService();
    // The two addresses must differ, or this test would not separate them.
    ASSERT_NE(m_service->adminUrl(), m_service->url());
    const std::string body = "period=" + recentPeriods(1).front() + "&numbers=1,2,3";
    // Covers the post endpoint, the listing endpoint and the admin root. Each is sent with the
    // right token to the public address.
    for (const char* path : {"/admin/draw", "/admin/draws?from=20200101001", "/admin/"}) {
        const auto posted = m_http->Post(path, {{"Authorization", std::string("Bearer ") + kToken}}, body, kForm);
        ASSERT_TRUE(posted) << path;
        EXPECT_EQ(posted->status, 404) << path;
    }
    EXPECT_EQ(m_client.probeNewestPeriod().valueOr(""), "");
    // The same body posted to the admin address is stored, which shows it was valid.
    ASSERT_EQ(postDraw(body)->status, 200);
    EXPECT_EQ(m_client.probeNewestPeriod().valueOr(""), recentPeriods(1).front());
}

// A token an attacker could guess keeps the service from starting.
TEST_F(K3drawdFeedTest, AShortAdminTokenIsRefusedAtStart) {
    std::ofstream(m_dir.file("short-token")) << "only-twenty-two-chars!\n";
    // The service is started as a one-off process with its own addresses and a 22-character token
    // file. It must exit 2 and report the length against the minimum.
    const ProcessEnd refused =
        runDrawd({"--source", "feed", "--db", db(), "--listen", "127.0.0.1:0", "--admin-listen", "127.0.0.1:0",
                  "--admin-token-file", m_dir.file("short-token")});
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_NE(refused.output.find("has 22 characters; at least 32 are needed"), std::string::npos) << refused.output;
}

TEST_F(K3drawdFeedTest, ACorrectionIsStoredWithItsRecordAndShownAtOnce) {
    startService();
    const std::string period = recentPeriods(1).front();
    ASSERT_EQ(postDraw("period=" + period + "&numbers=1,2,3")->status, 200);

    // A different value for a stored period is refused without --correct, and the output names
    // both values.
    const ProcessEnd refused = command({"add", period, "1,2,4"});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_NE(
        refused.output.find("already holds 1,2,3; to store 1,2,4 instead ask for a correction (--correct)"),
        std::string::npos)
        << refused.output;
    const auto refusedPost = postDraw("period=" + period + "&numbers=1,2,4");
    // The admin endpoint refuses the same change with 409, and the first numbers stay.
    EXPECT_EQ(refusedPost->status, 409);
    expectNewestEverywhere(period, "1,2,3");

    // The command stores a correction only when given --correct, and reports the old value.
    const ProcessEnd corrected = command({"add", period, "1,2,4", "--correct"});
    EXPECT_EQ(corrected.exitStatus, 0) << corrected.output;
    EXPECT_NE(corrected.output.find("corrected (was 1,2,3)"), std::string::npos) << corrected.output;
    // The admin endpoint also takes JSON, with numbers as an array and "correct" set to true.
    const auto correctedPost = m_admin->Post(
        "/admin/draw", {{"Authorization", std::string("Bearer ") + kToken}},
        R"({"period":")" + period + R"(","numbers":[6,6,6],"correct":true})", "application/json");
    ASSERT_TRUE(correctedPost);
    EXPECT_EQ(correctedPost->status, 200) << correctedPost->body;
    expectNewestEverywhere(period, "6,6,6");

    const nlohmann::json draws = listed(period, 1)["draws"];
    ASSERT_EQ(draws.size(), 1u);
    const nlohmann::json& corrections = draws[0]["corrections"];
    // Each correction is kept in order with its old and new numbers and how it came. The command
    // gives an empty address; the post gives the caller's address.
    ASSERT_EQ(corrections.size(), 2u);
    EXPECT_EQ(corrections[0]["old"], "1,2,3");
    EXPECT_EQ(corrections[0]["new"], "1,2,4");
    EXPECT_EQ(corrections[0]["way"], "add");
    EXPECT_EQ(corrections[0]["address"], "");
    EXPECT_EQ(corrections[1]["old"], "1,2,4");
    EXPECT_EQ(corrections[1]["new"], "6,6,6");
    EXPECT_EQ(corrections[1]["way"], "http");
    EXPECT_EQ(corrections[1]["address"], "127.0.0.1");

    // The operators' figures count what this service stored: the post and its correction, not
    // what "k3drawd add" stored from another process.
    const auto metrics = m_admin->Get("/metrics");
    ASSERT_TRUE(metrics);
    // The pattern is framed by line breaks so it matches the whole metric line, for example not a
    // count of 10.
    EXPECT_NE(metrics->body.find("\nk3drawd_draws_stored_total{source=\"feed\"} 1\n"), std::string::npos)
        << metrics->body;
    EXPECT_NE(metrics->body.find("\nk3drawd_corrections_total 1\n"), std::string::npos) << metrics->body;
}

TEST_F(K3drawdFeedTest, APeriodMoreThanOneDrawAheadIsRefused) {
    startService();
    // Three ahead, so that a new draw falling due meanwhile does not let it in.
    const std::string ahead =
        periodText(nextPeriod(nextPeriod(nextPeriod(*parsePeriod(recentPeriods(1).front())))));
    const ProcessEnd added = command({"add", ahead, "1,2,3"});
    EXPECT_EQ(added.exitStatus, 1);
    EXPECT_NE(added.output.find("period \"" + ahead + "\": more than one draw ahead of the timetable"),
              std::string::npos)
        << added.output;
    const auto posted = postDraw("period=" + ahead + "&numbers=1,2,3");
    ASSERT_TRUE(posted);
    // The admin endpoint refuses the same period with 400 and the same reason.
    EXPECT_EQ(posted->status, 400);
    EXPECT_NE(posted->body.find("more than one draw ahead"), std::string::npos) << posted->body;
    // Neither the command nor the post stored anything.
    EXPECT_TRUE(history(50).empty());
}

TEST_F(K3drawdFeedTest, AnOversizedAdminBodyIsRefusedAndTheServiceGoesOn) {
    startService();
    // "period=" plus 65537 digits is larger than the default cap of 65536 bytes.
    const auto posted = postDraw("period=" + std::string(64 * 1024 + 1, '1'));
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 413);
    EXPECT_NE(posted->body.find("the body is larger than 65536 bytes"), std::string::npos) << posted->body;
    EXPECT_EQ(m_client.probeNewestPeriod().valueOr(""), "");
    const std::string period = recentPeriods(1).front();
    // After the 413, the same service still takes a normal post and shows it at once.
    ASSERT_EQ(postDraw("period=" + period + "&numbers=2,2,2")->status, 200);
    EXPECT_EQ(m_client.probeNewestPeriod().valueOr(""), period);
}

// --max-body holds for the admin endpoint as for the protocol, below the default and above it.
TEST_F(K3drawdFeedTest, TheAdminEndpointTakesBodiesUpToTheServicesCap) {
    // Raises the body cap to 100000 bytes.
    startService(true, {"--max-body", "100000"});
    // About 82 KB is over the default cap but under the raised one. It is read, then refused with
    // 400 as an invalid draw instead of 413.
    const auto large = postDraw("period=" + std::string(80 * 1024, '1'));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->status, 400) << large->body;
    // 100000 digits plus "period=" is 100007 bytes, just over the raised cap.
    const auto over = postDraw("period=" + std::string(100 * 1000, '1'));
    ASSERT_TRUE(over);
    EXPECT_EQ(over->status, 413);
    EXPECT_NE(over->body.find("the body is larger than 100000 bytes"), std::string::npos) << over->body;
}

TEST_F(K3drawdFeedTest, AnImportAndPostsAtTheSameTimeAreAllKept) {
    startService();
    // Asks for 220 periods: the oldest 200 go to the import file and the newest 20 are posted.
    const std::vector<std::string> periods = recentPeriods(220);
    std::vector<std::string> lines;
    for (size_t i = 0; i < 200; ++i) {
        lines.push_back("|+|" + periods[i] + "|+||+|" + numbersOf(i) + "|+|");
    }
    const std::string file = writeImport(lines);
    std::vector<int> statuses;
    // Only the poster thread writes statuses, and they are read only after join, so the vector
    // needs no lock.
    std::thread poster([&] {
        httplib::Client http(m_service->adminUrl());
        for (size_t i = 200; i < periods.size(); ++i) {
            const auto reply = http.Post("/admin/draw", {{"Authorization", std::string("Bearer ") + kToken}},
                                         "period=" + periods[i] + "&numbers=" + numbersOf(i), kForm);
            statuses.push_back(reply ? reply->status : -1);
        }
    });
    // The import runs as another process while the posts go on. Both write the same database.
    const ProcessEnd imported = command({"import", file});
    poster.join();
    EXPECT_EQ(imported.exitStatus, 0) << imported.output;
    // All 20 posts must succeed, with none refused for the import's sake.
    EXPECT_EQ(statuses, std::vector<int>(20, 200));
    // The import of the other process is taken up within the service's poll.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (listed(periods.front(), 1000)["draws"].size() != 220u && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // All 220 draws are kept, none lost between the two writers.
    EXPECT_EQ(listed(periods.front(), 1000)["draws"].size(), 220u);
    // The newest draw is the last posted one, periods[219].
    expectNewestEverywhere(periods.back(), ascending(numbersOf(periods.size() - 1)));
}

TEST(K3drawdTokenFile, AMissingOrEmptyTokenFileStopsTheStart) {
    test::TempDir dir;
    // A file with only a line break holds an empty token.
    std::ofstream(dir.file("empty")) << "\n";
    for (const std::string& file : {dir.file("missing"), dir.file("empty")}) {
        const ProcessEnd end = runDrawd({"--source", "feed", "--listen", "127.0.0.1:0", "--db",
                                         dir.file("d.sqlite3"), "--admin-token-file", file});
        // A missing file and an empty one both stop the start with exit 2, and the message names
        // the file.
        EXPECT_EQ(end.exitStatus, 2) << end.output;
        EXPECT_NE(end.output.find("admin token file " + file), std::string::npos) << end.output;
    }
}

}  // namespace
}  // namespace k3
