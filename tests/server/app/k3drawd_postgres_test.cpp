// k3drawd on a PostgreSQL database of the test's own: the service as a process with
// --db postgresql://…, the operator's commands on the same URL, and the health check that a
// balancer asks.
#include "draws/draw_record.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "draws/draw_period.h"
#include "server/feed/draw_schedule.h"
#include "service/request_envelope.h"
#include "service/service_client.h"
#include "tests/support/child_process.h"
#include "tests/support/drawd_process.h"
#include "tests/support/drawd_run.h"
#include "tests/support/postgres_database.h"
#include "tests/support/result_assertions.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

namespace k3 {
namespace {

using test::DrawdProcess;
using test::ProcessEnd;
using test::runDrawd;

// The timetable's latest period now and the two before it, oldest first; the processes run in
// the test's own time zone, so they see the same timetable.
std::vector<std::string> recentPeriods() {
    SystemClock clock;
    const DrawSchedule schedule(0);
    const DrawPeriod latest = schedule.latestTimetablePeriod(clock.nowSeconds());
    return {periodText(previousPeriod(previousPeriod(latest))), periodText(previousPeriod(latest)),
            periodText(latest)};
}

// The period that the service's probe names now; "" when it did not answer.
std::string probed(const DrawdProcess& service) {
    httplib::Client http(service.url());
    const auto reply = http.Get("/newphase");
    return reply && reply->status == 200 ? reply->body : "";
}

// Asks every 10 ms until the answer is one that will do or the time is up; the last answer.
template <typename Ask, typename WillDo>
std::string askUntil(Ask ask, WillDo willDo, std::chrono::milliseconds within) {
    const auto giveUp = std::chrono::steady_clock::now() + within;
    std::string answer = ask();
    while (!willDo(answer) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        answer = ask();
    }
    return answer;
}

// Whether the probe names the period within the time.
bool probesWithin(const DrawdProcess& service, const std::string& period, std::chrono::milliseconds within) {
    const auto isPeriod = [&](const std::string& answer) { return answer == period; };
    return askUntil([&] { return probed(service); }, isPeriod, within) == period;
}

// The first period after the given one that the probe names within the time; else the last one.
std::string probedAfter(const DrawdProcess& service, const std::string& period, std::chrono::seconds within) {
    const auto isLater = [&](const std::string& answer) { return answer > period; };
    return askUntil([&] { return probed(service); }, isLater, within);
}

// Server processes stopped with SIGSTOP, as a database that stopped answering without closing
// its connections; they go on again when the object goes, whatever the test did meanwhile.
class FrozenProcesses {
public:
    explicit FrozenProcesses(std::vector<int> pids) : m_pids(std::move(pids)) {
        for (const int pid : m_pids) {
            kill(pid, SIGSTOP);
        }
    }
    ~FrozenProcesses() {
        for (const int pid : m_pids) {
            kill(pid, SIGCONT);
        }
    }
    FrozenProcesses(const FrozenProcesses&) = delete;
    FrozenProcesses& operator=(const FrozenProcesses&) = delete;

private:
    std::vector<int> m_pids;
};

class K3drawdPostgresTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_database.isReady()) << m_database.error(); }

    void startService(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--db", m_database.url()});
        m_service = std::make_unique<DrawdProcess>(arguments);
        ASSERT_TRUE(m_service->isRunning()) << m_service->error();
        ASSERT_TRUE(test::succeeded(m_client.init(m_service->initUrl(), kServiceAppId)));
    }

    DrawStatus newest() {
        const Result<std::vector<std::string>> fieldsResult = m_client.newestDraw();
        EXPECT_TRUE(test::succeeded(fieldsResult));
        const std::vector<std::string> fields = fieldsResult.valueOr({});
        EXPECT_EQ(fields.size(), 8u);
        return fromNewestFields(fields);
    }

    DrawTable history(int count) {
        const Result<DrawTable> tableResult = m_client.selectDraw(count);
        EXPECT_TRUE(test::succeeded(tableResult));
        const DrawTable table = tableResult.valueOr({});
        return table;
    }

    // The probe takes up a write of another process within the service's poll.
    std::string probeOnceItShows(const std::string& period) {
        return askUntil([&] { return m_client.probeNewestPeriod().valueOr(""); },
                        [&](const std::string& answer) { return answer == period; }, kPollWait);
    }

    // So does the newest draw's numbers a correction.
    std::string numbersOnceTheyShow(const std::string& numbers) {
        return askUntil([&] { return newest().last.numbers; },
                        [&](const std::string& answer) { return answer == numbers; }, kPollWait);
    }

    // The stored periods follow each other without a gap (the table's key rules out a repeat).
    void expectEveryPeriodOnce() {
        const std::vector<std::string> periods =
            splitText(*m_database.query("SELECT string_agg(period, ',' ORDER BY period) FROM draws"), ",");
        ASSERT_GT(periods.size(), 120u);
        for (size_t i = 1; i < periods.size(); ++i) {
            const std::optional<DrawPeriod> earlier = parsePeriod(periods[i - 1]);
            ASSERT_TRUE(earlier) << periods[i - 1];
            EXPECT_EQ(periodText(nextPeriod(*earlier)), periods[i]) << "after " << periods[i - 1];
        }
    }

    // The server processes serving k3drawd's store: the store's statements read the draws
    // (its ticker's every 0.2 s), the watch's never do.
    std::vector<int> storeBackends() {
        const std::string listed = askUntil(
            [&] {
                return m_database
                    .query(
                        "SELECT string_agg(pid::text, ' ') FROM pg_stat_activity WHERE datname = "
                        "current_database() AND application_name = 'k3drawd' AND query LIKE '%FROM draws%' AND "
                        "pid <> pg_backend_pid()")
                    .value_or("");
            },
            [](const std::string& pids) { return !pids.empty(); }, kPollWait);
        std::istringstream words(listed);
        std::vector<int> pids;
        for (int pid = 0; words >> pid;) {
            pids.push_back(pid);
        }
        return pids;
    }

    static constexpr std::chrono::seconds kPollWait{5};
    test::PostgresDatabase m_database;
    test::TempDir m_dir;
    SystemClock m_clock;
    ServiceClient m_client{m_clock};
    std::unique_ptr<DrawdProcess> m_service;
};

TEST_F(K3drawdPostgresTest, RandomDrawsGoIntoTheDatabaseAndAreServedFromIt) {
    startService({});
    const DrawStatus status = newest();
    EXPECT_FALSE(status.last.period.empty());
    EXPECT_EQ(m_client.probeNewestPeriod().valueOr(""), status.last.period);
    const DrawTable table = history(50);
    ASSERT_EQ(table.size(), 50u);
    EXPECT_EQ(fromTableRow(table.front()), status.last);
    EXPECT_EQ(m_database.query("SELECT max(period) FROM draws"), status.last.period) << m_database.error();
    EXPECT_EQ(m_database.query("SELECT count(*) >= 120 FROM draws"), "t") << m_database.error();
}

TEST_F(K3drawdPostgresTest, ImportedAndAddedDrawsReachTheFedService) {
    startService({"--source", "feed"});
    EXPECT_EQ(m_client.probeNewestPeriod().valueOr(""), "");
    const std::vector<std::string> periods = recentPeriods();

    const std::string file = m_dir.file("results.txt");
    std::ofstream(file) << "|+|" << periods[1] << "|+||+|2,2,6\r\n|+|" << periods[0] << "|+||+|6,5,4\r\n";
    const ProcessEnd imported = runDrawd({"import", "--db", m_database.url(), file});
    ASSERT_EQ(imported.exitStatus, 0) << imported.output;
    EXPECT_EQ(probeOnceItShows(periods[1]), periods[1]);

    const ProcessEnd added = runDrawd({"add", "--db", m_database.url(), periods[2], "3,1,5"});
    ASSERT_EQ(added.exitStatus, 0) << added.output;
    EXPECT_EQ(probeOnceItShows(periods[2]), periods[2]);
    const DrawStatus status = newest();
    EXPECT_EQ(status.last.period, periods[2]);
    EXPECT_EQ(status.last.numbers, "1,3,5");
    const DrawTable table = history(5);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1][1], periods[1]);
    EXPECT_EQ(table[2][3], "4,5,6");

    const ProcessEnd corrected =
        runDrawd({"add", "--db", m_database.url(), periods[2], "3,1,6", "--correct"});
    ASSERT_EQ(corrected.exitStatus, 0) << corrected.output;
    EXPECT_NE(corrected.output.find("corrected (was 1,3,5)"), std::string::npos) << corrected.output;
    EXPECT_EQ(numbersOnceTheyShow("1,3,6"), "1,3,6");
    EXPECT_EQ(m_database.query("SELECT old_numbers || ' ' || new_numbers || ' ' || way FROM corrections"),
              "1,3,5 1,3,6 add");
}

TEST_F(K3drawdPostgresTest, ADrawPostedToOneServiceIsServedByTheOtherWithinASecond) {
    const std::string token = "post-token-of-at-least-thirty-two-chars";
    std::ofstream(m_dir.file("token")) << token << "\n";
    startService({"--source", "feed", "--admin-token-file", m_dir.file("token")});
    const DrawdProcess other({"--source", "feed", "--db", m_database.url()});
    ASSERT_TRUE(other.isRunning()) << other.error();
    const std::string period = recentPeriods()[2];

    httplib::Client http(m_service->adminUrl());
    const auto posted = http.Post("/admin/draw", {{"Authorization", "Bearer " + token}},
                                  "period=" + period + "&numbers=4,1,1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 200) << posted->body;
    EXPECT_TRUE(probesWithin(other, period, std::chrono::seconds(1)));

    ServiceClient otherClient(m_clock);
    ASSERT_TRUE(test::succeeded(otherClient.init(other.initUrl(), kServiceAppId)));
    const Result<std::vector<std::string>> fieldsResult = otherClient.newestDraw();
    ASSERT_TRUE(test::succeeded(fieldsResult));
    const std::vector<std::string> fields = fieldsResult.valueOr({});
    EXPECT_EQ(fromNewestFields(fields).last.numbers, "1,1,4");
}

// Both services make a draw a second once they write; the one started first writes until it is
// killed without a word, then the other goes on from its last draw.
TEST_F(K3drawdPostgresTest, KillingTheWriterHandsTheDrawsToTheOtherWithoutGapOrRepeat) {
    startService({"--interval", "1"});
    const DrawdProcess follower({"--interval", "1", "--db", m_database.url()});
    ASSERT_TRUE(follower.isRunning()) << follower.error();

    const std::string before = probed(*m_service);
    const std::string made = probedAfter(*m_service, before, std::chrono::seconds(10));
    ASSERT_GT(made, before) << "the writer made no draw";
    EXPECT_TRUE(probesWithin(follower, made, std::chrono::seconds(1))) << made;

    ASSERT_NE(m_service->stop(SIGKILL), 0);
    const std::string last = *m_database.query("SELECT max(period) FROM draws");
    const std::string taken = probedAfter(follower, last, std::chrono::seconds(10));
    ASSERT_GT(taken, last) << "the follower did not take the writing over";
    ASSERT_GT(probedAfter(follower, taken, std::chrono::seconds(10)), taken);

    expectEveryPeriodOnce();
}

TEST_F(K3drawdPostgresTest, AFrozenWriterHandsTheDrawsToTheOtherWithoutGapOrRepeat) {
    startService({"--interval", "1"});
    const DrawdProcess follower({"--interval", "1", "--db", m_database.url()});
    ASSERT_TRUE(follower.isRunning()) << follower.error();
    const std::string made = probedAfter(*m_service, probed(*m_service), std::chrono::seconds(10));
    ASSERT_TRUE(probesWithin(follower, made, std::chrono::seconds(1))) << made;

    // Frozen, the writer keeps its connection open and its lock held; the server ends its
    // silent session after 15 s, and the follower takes the lock at its next look.
    ASSERT_EQ(kill(m_service->pid(), SIGSTOP), 0);
    const std::string last = *m_database.query("SELECT max(period) FROM draws");
    const std::string taken = probedAfter(follower, last, std::chrono::seconds(40));
    EXPECT_GT(taken, last) << "the follower did not take the writing over";
    ASSERT_EQ(kill(m_service->pid(), SIGCONT), 0);
    // Back, the old writer finds its session gone and follows.
    const std::string later = probedAfter(follower, taken, std::chrono::seconds(10));
    EXPECT_GT(later, taken);
    EXPECT_TRUE(probesWithin(*m_service, probedAfter(follower, later, std::chrono::seconds(10)),
                             std::chrono::seconds(5)));
    expectEveryPeriodOnce();
    EXPECT_EQ(m_service->stop(), 0);
}

TEST_F(K3drawdPostgresTest, HealthIsOkWhileTheStoreCanBeReadAndUnavailableAfter) {
    startService({"--source", "feed", "--admin-listen", "127.0.0.1:0"});
    httplib::Client http(m_service->url());
    const auto healthy = http.Get("/healthz");
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->status, 200);
    EXPECT_EQ(healthy->body, "ok");

    ASSERT_TRUE(m_database.drop()) << m_database.error();
    // The health is the state the service's looks at the store keep: it turns within one.
    const std::string lost = askUntil(
        [&] {
            const auto reply = http.Get("/healthz");
            return reply ? std::to_string(reply->status) + " " + reply->body : std::string();
        },
        [](const std::string& answer) { return answer.starts_with("503"); }, std::chrono::milliseconds(1000));
    // The public side says no more; the reason is the operator's.
    EXPECT_EQ(lost, "503 unavailable");
    const auto told = httplib::Client(m_service->adminUrl()).Get("/healthz");
    ASSERT_TRUE(told);
    EXPECT_EQ(told->status, 503);
    EXPECT_TRUE(told->body.starts_with("unavailable: the database cannot be read: ")) << told->body;
    // What the service holds in memory is still served.
    const auto probe = http.Get("/newphase");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);
}

// Writes wait on the frozen store in every worker, more queue behind them (what players read is
// held in memory and does not wait); SIGTERM must still end the service cleanly within the two
// seconds a stop may take.
TEST_F(K3drawdPostgresTest, TerminateWhileTheDatabaseIsFrozenEndsCleanlyWithinTwoSeconds) {
    const std::string token = "stop-token-of-at-least-thirty-two-chars";
    std::ofstream(m_dir.file("token")) << token << "\n";
    startService({"--source", "feed", "--admin-token-file", m_dir.file("token")});
    const std::vector<int> backends = storeBackends();
    ASSERT_EQ(backends.size(), 1u);
    const std::string period = recentPeriods()[2];
    FrozenProcesses frozen(backends);
    std::vector<std::future<bool>> writes;
    for (int i = 0; i < 8; ++i) {
        writes.push_back(std::async(std::launch::async, [url = m_service->adminUrl(), &token, &period] {
            httplib::Client http(url);
            http.set_read_timeout(std::chrono::seconds(10));
            return static_cast<bool>(http.Post("/admin/draw", {{"Authorization", "Bearer " + token}},
                                               "period=" + period + "&numbers=4,1,1",
                                               "application/x-www-form-urlencoded"));
        }));
    }
    // Not answered while the store is frozen: the writes really wait on it.
    ASSERT_EQ(writes.front().wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    const auto signalled = std::chrono::steady_clock::now();
    EXPECT_EQ(m_service->stop(SIGTERM), 0);
    EXPECT_LE(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(2));
    for (auto& write : writes) {
        write.get();  // answered or cut off; either way ended
    }
}

// k3drawd as its unit starts it: the database password and the admin token are files of a
// credentials folder, the URL holds no password. The role must give its password (the test
// cluster asks the members of k3_password_users for it), so the service starts only when the
// file's password reached the server. No secret shows in its command line as ps shows it, nor in
// any line it writes; a wrong password fails the start without showing either.
TEST_F(K3drawdPostgresTest, SecretsFromACredentialsFolderShowNowhere) {
    const std::string database =
        m_database.url().substr(std::string("postgresql://k3@/").size(),
                                m_database.url().find('?') - std::string("postgresql://k3@/").size());
    const std::string role = "k3s_" + database;
    const std::string password = "p/a?s#s@w'o\\r%d " + database;
    const std::string token = "t0ken-" + database + "-0123456789abcdefghijklmnopqrstuv";
    ASSERT_TRUE(m_database.query("CREATE ROLE " + role + " LOGIN IN ROLE k3_password_users PASSWORD '" +
                                 replaceAll(password, "'", "''") + "'"))
        << m_database.error();
    ASSERT_TRUE(m_database.query("GRANT ALL ON SCHEMA public TO " + role)) << m_database.error();
    const std::filesystem::path credentials = m_dir.path() / "credentials";
    std::filesystem::create_directory(credentials);
    const auto credential = [&](const std::string& name, const std::string& secret) {
        const std::string path = (credentials / name).string();
        std::filesystem::remove(path);
        std::ofstream(path) << secret << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_read);  // as systemd makes them
        return path;
    };
    const std::string url = m_database.url();
    const std::string roleUrl = "postgresql://" + role + url.substr(std::string("postgresql://k3").size());
    const std::vector<std::string> arguments{"--source",
                                             "feed",
                                             "--db",
                                             roleUrl,
                                             "--db-password-file",
                                             credential("db-password", password),
                                             "--admin-token-file",
                                             credential("admin-token", token)};
    const auto showsNoSecret = [&](const std::string& text) {
        return text.find(password) == std::string::npos && text.find(token) == std::string::npos &&
               text.find("s@w") == std::string::npos;
    };

    DrawdProcess service(arguments);
    ASSERT_TRUE(service.isRunning()) << service.error();
    const test::ProgramRun ps =
        test::runProgram("/bin/ps", {"-o", "args=", "-p", std::to_string(service.pid())});
    EXPECT_NE(ps.output.find("--db-password-file"), std::string::npos) << ps.output;
    EXPECT_TRUE(showsNoSecret(ps.output)) << ps.output;
    // The token works, and the write is logged.
    httplib::Client admin(service.adminUrl());
    const auto posted =
        admin.Post("/admin/draw", {{"Authorization", "Bearer " + token}},
                   "period=" + recentPeriods()[2] + "&numbers=1,2,3", "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 200) << posted->body;
    EXPECT_EQ(service.stop(), 0);
    EXPECT_NE(service.lastOutput().find("added through HTTP"), std::string::npos)
        << service.lastOutput();
    EXPECT_TRUE(showsNoSecret(service.lastOutput())) << service.lastOutput();

    credential("db-password", "wrong");
    const ProcessEnd refused = runDrawd({"--listen", "127.0.0.1:0", "--source", "feed", "--db", roleUrl,
                                         "--db-password-file", (credentials / "db-password").string()});
    EXPECT_EQ(refused.exitStatus, 2) << refused.output;
    EXPECT_NE(refused.output.find("password authentication failed"), std::string::npos) << refused.output;
    EXPECT_NE(refused.output.find("password=***"), std::string::npos) << refused.output;
    EXPECT_TRUE(showsNoSecret(refused.output)) << refused.output;
    EXPECT_EQ(refused.output.find("wrong"), std::string::npos) << refused.output;
}

TEST_F(K3drawdPostgresTest, ADatabaseThatCannotBeReachedStopsTheStartAndTheCommands) {
    const std::string unreachable = "postgresql://k3:s3cret@/draws?host=" + m_dir.path().string();
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--db", unreachable},
          {"add", "--db", unreachable, recentPeriods()[2], "1,2,3"}}) {
        const ProcessEnd end = runDrawd(arguments);
        EXPECT_EQ(end.exitStatus, 2) << end.output;
        EXPECT_NE(end.output.find("cannot open the database postgresql://k3@/draws"), std::string::npos)
            << end.output;
        EXPECT_EQ(end.output.find("s3cret"), std::string::npos) << end.output;
    }
}

}  // namespace
}  // namespace k3
