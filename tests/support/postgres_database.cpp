// The databases are made and dropped through the cluster's "postgres" database; a name holds the
// process id and a count, so that no two tests share one.
#include "tests/support/postgres_database.h"

#include "server/store/postgres_connection.h"

#include <unistd.h>

#include <atomic>

namespace k3::test {
namespace {

std::string clusterUrl(const std::string& database) {
    return "postgresql://k3@/" + database + "?host=" K3_POSTGRES_CLUSTER_DIR;
}

// Runs one statement in the cluster's own database; false and a message when it was refused.
bool administer(const std::string& sql, std::string& error) {
    const std::unique_ptr<PostgresConnection> connection =
        PostgresConnection::connect(clusterUrl("postgres"), error);
    if (!connection) {
        error = "no PostgreSQL cluster answers at " K3_POSTGRES_CLUSTER_DIR
                " (ctest starts it with the test postgres_cluster_start; by hand: bash "
                "tests/support/pg_cluster.sh "
                "start " K3_POSTGRES_CLUSTER_DIR "): " +
                error;
        return false;
    }
    if (!connection->execute(sql)) {
        error = connection->lastError();
        return false;
    }
    return true;
}

}  // namespace

PostgresDatabase::PostgresDatabase() {
    static std::atomic<int> made{0};
    m_name = "k3_test_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
    m_url = clusterUrl(m_name);
    m_ready = administer("CREATE DATABASE " + m_name, m_error);
}

PostgresDatabase::~PostgresDatabase() { drop(); }

std::optional<std::string> PostgresDatabase::query(const std::string& sql) {
    const std::unique_ptr<PostgresConnection> connection = PostgresConnection::connect(m_url, m_error);
    if (!connection) {
        return std::nullopt;
    }
    const std::optional<PostgresRows> rows = connection->run(sql);
    if (!rows) {
        m_error = connection->lastError();
        return std::nullopt;
    }
    return rows->count() > 0 ? rows->text(0, 0) : std::string();
}

bool PostgresDatabase::drop() {
    return !m_ready || administer("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)", m_error);
}

}  // namespace k3::test
