// k3drawd through a database outage: a PostgreSQL cluster of the test's own (so that the shared
// one stays up for the other tests) stopped with an immediate shutdown while clients ask for
// histories, then started again. The newest draw and histories of up to 500 are still served,
// an older day is an error, nothing is ever an empty success, and the health check follows.
#include "platform/clock.h"
#include "service/request_envelope.h"
#include "service/service_client.h"
#include "tests/server/support/tcp_relay.h"
#include "tests/support/child_process.h"
#include "tests/support/drawd_process.h"
#include "tests/support/drawd_run.h"
#include "tests/support/made_up_draws.h"
#include "tests/support/result_assertions.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace k3 {
namespace {

using Steady = std::chrono::steady_clock;

// Stands in for the password of a real deployment: the cluster trusts its socket, so it is
// never checked, but it is in the URL the service is given and must appear in no log line.
constexpr const char* kPassword = "s3cret-Pass-word";

// A PostgreSQL cluster of the test's own, in a short folder under /tmp.
class OwnCluster {
public:
    OwnCluster() : m_dir("/tmp/k3-outage-" + std::to_string(getpid())) {
        const test::ProgramRun started = run("start");
        m_url = started.exitStatus == 0 ? started.output.substr(0, started.output.find('\n')) : "";
        m_error = started.errors;
    }
    ~OwnCluster() { run("stop"); }

    bool isReady() const { return !m_url.empty(); }
    const std::string& error() const { return m_error; }
    // The URL with the stand-in password.
    std::string url() const {
        std::string url = m_url;
        return url.replace(url.find("k3@"), 3, std::string("k3:") + kPassword + "@");
    }
    // The URL of the same database through a TCP port on loopback (a relay's).
    std::string urlThrough(int port) const {
        return std::string("postgresql://k3:") + kPassword + "@127.0.0.1:" + std::to_string(port) + "/postgres";
    }
    std::string socketPath() const { return m_dir + "/.s.PGSQL.5432"; }
    bool halt() { return run("halt").exitStatus == 0; }
    bool resume() { return run("resume").exitStatus == 0; }

private:
    test::ProgramRun run(const char* action) {
        return test::runProgram("/bin/bash", {K3_PG_CLUSTER_SCRIPT, action, m_dir});
    }

    std::string m_dir;
    std::string m_url;
    std::string m_error;
};

// The health check's status and how long it took to come; 0 when it did not answer.
std::pair<int, Steady::duration> health(const std::string& url) {
    httplib::Client http(url);
    http.set_read_timeout(std::chrono::seconds(5));
    const auto asked = Steady::now();
    const auto reply = http.Get("/healthz");
    return {reply ? reply->status : 0, Steady::now() - asked};
}

// How long after now the health check first answers status, asking every 20 ms; nullopt when it
// still did not after 10 s.
std::optional<Steady::duration> healthTurns(const std::string& url, int status) {
    const auto from = Steady::now();
    while (Steady::now() - from < std::chrono::seconds(10)) {
        if (health(url).first == status) {
            return Steady::now() - from;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

// Clients asking for histories of 50 and 500 in turn: what came back.
struct HistoryLoad {
    std::atomic<int> full = 0;          // answered with every row asked for
    std::atomic<int> failed = 0;        // answered with an error
    std::atomic<int> emptySuccess = 0;  // answered as a success without the rows: never allowed
    std::atomic<bool> stop = false;
    std::vector<std::thread> clients;

    void start(const std::string& initUrl, int count) {
        for (int i = 0; i < count; ++i) {
            clients.emplace_back([this, initUrl] {
                SystemClock clock;
                ServiceClient client(clock);
                if (!client.init(initUrl, kServiceAppId).ok()) {
                    ++failed;
                    return;
                }
                for (int call = 0; !stop && call < 100000; ++call) {
                    const int wanted = call % 2 ? 500 : 50;
                    const Result<DrawTable> table = client.selectDraw(wanted);
                    if (!table.ok()) {
                        ++failed;
                    } else if (table.value().size() == static_cast<size_t>(wanted)) {
                        ++full;
                    } else {
                        ++emptySuccess;
                    }
                }
            });
        }
    }
    void finish() {
        stop = true;
        for (std::thread& client : clients) {
            client.join();
        }
    }
};

class K3drawdDatabaseOutageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_cluster.isReady()) << m_cluster.error();
        // 600 draws from 2026-12-01 001 on: more than the 500 a service holds.
        std::ofstream file(m_dir.file("draws.txt"));
        for (const std::vector<std::string>& row : test::madeUpDrawRows(600)) {
            file << row[0] << "|+|" << row[1] << "|+|" << row[2] << "|+|" << row[3] << "|+|" << row[4] << "\n";
        }
        file.close();
        const test::ProcessEnd imported = test::runDrawd({"import", "--db", m_cluster.url(), m_dir.file("draws.txt")});
        ASSERT_EQ(imported.exitStatus, 0) << imported.output;
        EXPECT_EQ(imported.output.find(kPassword), std::string::npos) << imported.output;
    }

    OwnCluster m_cluster;
    test::TempDir m_dir;
};

TEST_F(K3drawdDatabaseOutageTest, AnImmediateShutdownLeavesHeldDrawsServedAndTheRestAnError) {
    test::DrawdProcess service({"--source", "feed", "--db", m_cluster.url()});
    ASSERT_TRUE(service.isRunning()) << service.error();
    EXPECT_EQ(health(service.url()).first, 200);
    SystemClock clock;
    ServiceClient client(clock);
    ASSERT_TRUE(test::succeeded(client.init(service.initUrl(), kServiceAppId)));
    const Result<DrawTable> olderDayResult = client.selectDrawByDate("2026-12-01");
    ASSERT_TRUE(test::succeeded(olderDayResult));
    const DrawTable olderDay = olderDayResult.valueOr({});
    ASSERT_EQ(olderDay.size(), 82u);

    HistoryLoad load;
    load.start(service.initUrl(), 2);
    ASSERT_TRUE(m_cluster.halt());
    const std::optional<Steady::duration> down = healthTurns(service.url(), 503);
    ASSERT_TRUE(down);
    EXPECT_LT(*down, std::chrono::seconds(1));
    const auto [status, took] = health(service.url());
    EXPECT_EQ(status, 503);
    EXPECT_LT(took, std::chrono::seconds(1));

    const Result<std::vector<std::string>> fieldsResult = client.newestDraw();
    EXPECT_TRUE(test::succeeded(fieldsResult));
    const std::vector<std::string> fields = fieldsResult.valueOr({});
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_EQ(fields[1], "20261208026");
    const Result<DrawTable> tableResult = client.selectDraw(500);
    EXPECT_TRUE(test::succeeded(tableResult));
    EXPECT_EQ(tableResult.valueOr({}).size(), 500u);
    const Result<DrawTable> dayResult = client.selectDrawByDate("2026-12-08");
    EXPECT_TRUE(test::succeeded(dayResult));
    EXPECT_EQ(dayResult.valueOr({}).size(), 26u);
    // An older day lies outside the held draws: an error with the service's code, not an empty day.
    const Result<DrawTable> olderResult = client.selectDrawByDate("2026-12-01");
    ASSERT_FALSE(olderResult.ok());
    EXPECT_NE(olderResult.error().find("1006"), std::string::npos) << olderResult.error();
    // The operator's command cannot reach the database either: exit 2 with the reason.
    const test::ProcessEnd added = test::runDrawd({"add", "--db", m_cluster.url(), "20261208027", "1,2,3"});
    EXPECT_EQ(added.exitStatus, 2) << added.output;
    EXPECT_NE(added.output.find("cannot open the database"), std::string::npos) << added.output;
    EXPECT_EQ(added.output.find(kPassword), std::string::npos) << added.output;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the load goes on through the outage

    ASSERT_TRUE(m_cluster.resume());
    const std::optional<Steady::duration> up = healthTurns(service.url(), 200);
    ASSERT_TRUE(up);
    EXPECT_LT(*up, std::chrono::seconds(1));
    load.finish();
    EXPECT_GT(load.full, 0);
    EXPECT_EQ(load.emptySuccess, 0);
    const Result<DrawTable> olderAgain = client.selectDrawByDate("2026-12-01");
    EXPECT_TRUE(test::succeeded(olderAgain));
    EXPECT_EQ(olderAgain.valueOr({}).size(), 82u);

    EXPECT_EQ(service.stop(), 0);
    const std::string& log = service.lastOutput();
    EXPECT_NE(log.find("the database cannot be read"), std::string::npos) << log;
    EXPECT_NE(log.find("the database can be read again"), std::string::npos) << log;
    EXPECT_EQ(log.find(kPassword), std::string::npos) << log;
}

TEST_F(K3drawdDatabaseOutageTest, ASilentNetworkFailsCallsWithinTheirDeadlineAndTurnsTheHealth) {
    test::TcpRelay relay(m_cluster.socketPath());
    ASSERT_NE(relay.port(), 0);
    test::DrawdProcess service({"--source", "feed", "--db", m_cluster.urlThrough(relay.port())});
    ASSERT_TRUE(service.isRunning()) << service.error();
    SystemClock clock;
    ServiceClient client(clock);
    ASSERT_TRUE(test::succeeded(client.init(service.initUrl(), kServiceAppId)));
    EXPECT_EQ(health(service.url()).first, 200);

    relay.freeze();
    // A call waiting on the silent database makes the health 503 once it has waited 1.5 s.
    const std::optional<Steady::duration> down = healthTurns(service.url(), 503);
    ASSERT_TRUE(down);
    EXPECT_LT(*down, std::chrono::seconds(3));
    EXPECT_LT(health(service.url()).second, std::chrono::seconds(1));
    const Result<DrawTable> tableResult = client.selectDraw(50);
    EXPECT_TRUE(test::succeeded(tableResult));
    EXPECT_EQ(tableResult.valueOr({}).size(), 50u);
    // What only the database holds fails within the statement's deadline (7 s), before the
    // request's own time-out (10 s) closes the connection.
    const auto asked = Steady::now();
    const Result<DrawTable> olderResult = client.selectDrawByDate("2026-12-01");
    EXPECT_LT(Steady::now() - asked, std::chrono::seconds(10));
    ASSERT_FALSE(olderResult.ok());
    EXPECT_NE(olderResult.error().find("1006"), std::string::npos) << olderResult.error();

    relay.thaw();
    EXPECT_TRUE(healthTurns(service.url(), 200));
    EXPECT_EQ(service.stop(), 0);
    EXPECT_EQ(service.lastOutput().find(kPassword), std::string::npos) << service.lastOutput();
}

}  // namespace
}  // namespace k3
