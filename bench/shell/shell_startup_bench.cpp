// Start-up time and memory of the client window, with a real k3drawd on loopback (the
// advertisement page loads on its own afterwards and is not waited for), and its memory over a
// day of 82 demo draws. bare_window_bench gives the same figures for a bare window;
// shell_start_compare times both programs from outside.
#include "bench/shell/resident_memory.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "shell/core/app_state.h"
#include "shell/window/client.h"
#include "shell/window/page_engine.h"
#include "shell/window/qt_event_pump.h"
#include "tests/support/closed_init_url.h"
#include "tests/support/drawd_process.h"
#include "tests/support/recording_message_boxes.h"
#include "updater/process_starter.h"
#include "updater/updater_files.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// The client as main() builds it; message boxes are recorded so nothing waits for a click.
class BenchClient {
public:
    BenchClient(k3::Clock& clock, const QString& folder, const std::string& initUrl)
        : m_platform{clock,
                     m_messages,
                     m_events,
                     m_files,
                     m_processes,
                     {},
                     folder.toStdString(),
                     k3::InitEndpoints{initUrl, k3::test::closedInitUrl()}} {
        m_state = std::make_unique<k3::AppState>(m_platform);
        m_state->setProductProfile(k3::thisBuildProfile(m_messages));
        m_client = std::make_unique<k3::Client>(*m_state);
    }

    bool start() { return m_client->onMainWindowCreated(); }
    k3::AppState& state() { return *m_state; }
    k3::MainWindow& window() { return m_client->window(); }

private:
    k3::test::RecordingMessageBoxes m_messages;
    k3::QtEventPump m_events;
    k3::DiskUpdaterFiles m_files;
    k3::SystemProcessStarter m_processes;
    k3::AppPlatform m_platform;
    std::unique_ptr<k3::AppState> m_state;
    std::unique_ptr<k3::Client> m_client;
};

struct Service {
    QTemporaryDir folder;
    k3::test::DrawdProcess drawd{
        {"--interval", "1", "--db",
         QDir(folder.path()).filePath(QStringLiteral("k3drawd.sqlite3")).toStdString()}};
    Service() {
        if (!drawd.isRunning()) qFatal("%s", drawd.error().c_str());
    }
};

Service& service() {
    static Service running;
    return running;
}

void BM_ClientStartToShown(benchmark::State& state) {
    k3::SystemClock clock;
    const std::string initUrl = service().drawd.initUrl();
    for (auto _ : state) {
        BenchClient client(clock, service().folder.path(), initUrl);
        if (!client.start()) state.SkipWithError("the client did not start");
        QApplication::processEvents();
        benchmark::DoNotOptimize(client.window().isVisible());
    }
    state.counters["rss_MiB"] = k3::bench::residentMegabytes();
    state.counters["children_MiB"] = k3::bench::childrenResidentMegabytes();
}
// The first start in a process pays for loading the HTML engine; the later ones show the rest.
BENCHMARK(BM_ClientStartToShown)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ClientStartToShown)->Unit(benchmark::kMillisecond)->Iterations(10);

// One client lives on while k3drawd draws every second, for a day's 82 draws; the memory of the
// process and of its helpers is read at the start and after every 10 draws. A fake clock that
// runs six seconds ahead per tick lets every acting tick ask, so each new draw is fetched as soon
// as it exists.
void BM_ClientMemoryAfterDraws(benchmark::State& state) {
    constexpr int kDraws = 82;
    constexpr int kReadEvery = 10;
    k3::SystemClock systemClock;
    k3::FakeClock clock(0, 1, systemClock.nowSeconds() + 86400, 0);
    for (auto _ : state) {
        BenchClient client(clock, service().folder.path(), service().drawd.initUrl());
        bool pageLoaded = false;
        QObject::connect(&client.window(), &k3::MainWindow::pageLoaded, [&pageLoaded] { pageLoaded = true; });
        if (!client.start()) {
            state.SkipWithError("the client did not start");
            break;
        }
        // The page starts once the window is on screen; the day begins with it loaded.
        QDeadlineTimer pageLimit(60000);
        while (!pageLoaded && !pageLimit.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 100);
        if (!pageLoaded) {
            state.SkipWithError("the page did not load");
            break;
        }
        const auto read = [&state](const std::string& when) {
            state.counters["rss_" + when + "_MiB"] = k3::bench::residentMegabytes();
            state.counters["children_" + when + "_MiB"] = k3::bench::childrenResidentMegabytes();
        };
        read("started");
        QTreeWidget* history = client.window().historyList();
        const int rowsAtStart = history->topLevelItemCount();
        int draws = 0;
        while (draws < kDraws) {
            clock.advance(k3::DrawSource::kMinSecondsBetweenAttempts);
            client.state().drawCycle().onCountdownTick();
            QApplication::processEvents(QEventLoop::AllEvents, 100);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            const int reached = history->topLevelItemCount() - rowsAtStart;
            for (int d = draws + 1; d <= reached && d <= kDraws; ++d) {
                if (d % kReadEvery == 0 || d == kDraws) read("after" + std::to_string(d));
            }
            draws = std::max(draws, reached);
        }
        const double first = state.counters["rss_after10_MiB"] + state.counters["children_after10_MiB"];
        const double last = state.counters["rss_after82_MiB"] + state.counters["children_after82_MiB"];
        state.counters["growth_10_to_82_pct"] = 100.0 * (last - first) / first;
    }
}
BENCHMARK(BM_ClientMemoryAfterDraws)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Only local pages load here, and containers that run the tests seldom allow Chromium's
    // sandbox, as root or not.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    k3::preparePageEngine();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
