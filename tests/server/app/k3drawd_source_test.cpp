// k3drawd on a database another service's source made: a random service on the official results
// of a fed one, and the other way round, on a SQLite file and on a PostgreSQL database of the
// test's own. The refusal stops the start with exit status 2 and says why.
#include "tests/support/drawd_process.h"
#include "tests/support/drawd_run.h"
#include "tests/support/postgres_database.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace k3 {
namespace {

enum class Backend { Sqlite, Postgres };

const char* nameOf(Backend backend) { return backend == Backend::Sqlite ? "Sqlite" : "Postgres"; }

void PrintTo(Backend backend, std::ostream* out) { *out << nameOf(backend); }

class K3drawdSourceTest : public ::testing::TestWithParam<Backend> {
protected:
    // A new database for each call: a file of the test's folder or a database of the cluster.
    std::string freshDatabase() {
        if (GetParam() == Backend::Sqlite) {
            return m_dir.file("draws" + std::to_string(++m_files) + ".sqlite3");
        }
        test::PostgresDatabase& database = m_databases.emplace_back();
        EXPECT_TRUE(database.isReady()) << database.error();
        return database.url();
    }

    test::TempDir m_dir;
    int m_files = 0;
    std::deque<test::PostgresDatabase> m_databases;  // never moved: each holds its database
};

TEST_P(K3drawdSourceTest, AServiceOfTheOtherSourceIsRefusedWithExitStatusTwo) {
    const struct {
        std::string first;
        std::string then;
    } cases[] = {{"feed", "random"}, {"random", "feed"}};
    for (const auto& c : cases) {
        const std::string database = freshDatabase();
        test::DrawdProcess made({"--db", database, "--source", c.first});
        ASSERT_TRUE(made.isRunning()) << made.error();
        ASSERT_EQ(made.stop(), 0) << c.first;

        const test::ProcessEnd refused =
            test::runDrawd({"--listen", "127.0.0.1:0", "--db", database, "--source", c.then});
        EXPECT_EQ(refused.exitStatus, 2) << refused.output;
        EXPECT_NE(refused.output.find("holds the draws of --source " + c.first +
                                      "; this service was started with --source " + c.then),
                  std::string::npos)
            << refused.output;
        // The database's own source still starts on it.
        EXPECT_TRUE(made.restart()) << made.error();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, K3drawdSourceTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend>& backend) {
                             return nameOf(backend.param);
                         });

}  // namespace
}  // namespace k3
