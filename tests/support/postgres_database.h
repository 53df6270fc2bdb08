// A database of one test's own in the test run's throwaway PostgreSQL cluster (the CTest fixture
// "postgres", tests/support/pg_cluster.sh), so that tests running at the same time never meet.
// It is dropped when the object goes.
#pragma once

#include <optional>
#include <string>

namespace k3::test {

class PostgresDatabase {
public:
    // Creates the database; isReady() tells whether that worked, error() why not (the cluster
    // is not running, say).
    PostgresDatabase();
    ~PostgresDatabase();
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    bool isReady() const { return m_ready; }
    const std::string& error() const { return m_error; }
    // postgresql://k3@/NAME?host=DIR, for --db.
    const std::string& url() const { return m_url; }

    // Runs one statement in the database as an operator would with psql: the first value of its
    // first row ("" when it has none), nullopt (and error()) when it was refused.
    std::optional<std::string> query(const std::string& sql);
    // Drops the database at once, closing every connection to it: a store that loses its
    // database. False (and error()) when the cluster refused.
    bool drop();

private:
    std::string m_name;
    std::string m_url;
    std::string m_error;
    bool m_ready = false;
};

}  // namespace k3::test
