// What the store costs a request on each back end: the history of 50, one period found, the
// health check's read and one draw put, on a SQLite file and on a PostgreSQL database over its
// Unix socket. The PostgreSQL cases need the tests' cluster:
//     bash tests/support/pg_cluster.sh start /tmp/k3-pg-<hash>   (the folder the error names)
#include "server/store/open_store.h"
#include "tests/support/postgres_database.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>

namespace k3 {
namespace {

constexpr int kStoredDraws = 500;

std::string periodOf(int day, int draw) {
    const std::string number = std::to_string(draw);
    return "202612" + std::string(day < 10 ? "0" : "") + std::to_string(day) +
           std::string(3 - number.size(), '0') + number;
}

// A store of kStoredDraws draws on the back end of the benchmark's argument (0 SQLite, 1 PostgreSQL).
class FilledStore {
public:
    explicit FilledStore(const benchmark::State& state) {
        std::string location = m_dir.file("draws.sqlite3");
        if (state.range(0) == 1) {
            m_database.emplace();
            if (!m_database->isReady()) {
                error = m_database->error();
                return;
            }
            location = m_database->url();
        }
        store = openDrawStore(location, error);
        std::vector<StoredDraw> draws;
        for (int i = 0; store && i < kStoredDraws; ++i) {
            draws.push_back(
                {{"吉林快三", periodOf(1 + i / 82, 1 + i % 82), "2026-12-01 08:30:00", "1,2,3", i + 1}, i});
        }
        if (store && !store->append(draws)) {
            error = "the draws were not stored";
            store.reset();
        }
    }

    std::unique_ptr<DrawStore> store;
    std::string error;

private:
    test::TempDir m_dir;
    std::optional<test::PostgresDatabase> m_database;
};

void run(benchmark::State& state, const std::function<void(DrawStore&)>& request) {
    FilledStore filled(state);
    if (!filled.store) {
        state.SkipWithError(filled.error.c_str());
        return;
    }
    state.SetLabel(state.range(0) == 0 ? "SQLite" : "PostgreSQL");
    for (auto _ : state) {
        request(*filled.store);
    }
}

void BM_LatestFifty(benchmark::State& state) {
    run(state, [](DrawStore& store) { benchmark::DoNotOptimize(store.latest(50).value); });
}
BENCHMARK(BM_LatestFifty)->Arg(0)->Arg(1);

void BM_FindOnePeriod(benchmark::State& state) {
    run(state, [](DrawStore& store) { benchmark::DoNotOptimize(store.find("20261203040").value); });
}
BENCHMARK(BM_FindOnePeriod)->Arg(0)->Arg(1);

void BM_HealthCheckRead(benchmark::State& state) {
    // The ticker's look at the newest draw, which keeps the health check's state.
    run(state, [](DrawStore& store) { benchmark::DoNotOptimize(store.latest(1).value); });
}
BENCHMARK(BM_HealthCheckRead)->Arg(0)->Arg(1);

// A period already stored with the same numbers: one write transaction that changes nothing.
void BM_PutUnchanged(benchmark::State& state) {
    const StoredDraw again{{"吉林快三", periodOf(3, 40), "2026-12-01 08:30:00", "1,2,3", 1}, 0};
    run(state, [&](DrawStore& store) { benchmark::DoNotOptimize(store.put({again}, {false, "add", 0})); });
}
BENCHMARK(BM_PutUnchanged)->Arg(0)->Arg(1);

}  // namespace
}  // namespace k3

BENCHMARK_MAIN();
