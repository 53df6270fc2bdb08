// The window-free shell's start-up run for real against one init address (nginx in front of the
// replicas, in the deployment test), with the window's side recorded: exits 0 only when a player
// would see the main window with the newest period and a full history and no message box.
//
//   shell_startup_check INIT_URL NEWEST_PERIOD
#include "draws/draw_history.h"
#include "platform/text.h"
#include "shell/core/app_state.h"
#include "shell/core/settings_file.h"
#include "shell/core/startup_facade.h"
#include "tests/shell/core_fakes.h"
#include "tests/support/closed_init_url.h"
#include "tests/support/counting_event_pump.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_process_starter.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace k3 {
namespace {

// The window's side of a first start in a fresh folder, with the init address as the primary
// endpoint and, as fallback, a port where nothing listens, so that only that address can answer.
class StartupRun {
public:
    explicit StartupRun(const std::string& initUrl)
        : m_state(AppPlatform{m_clock,
                              m_messages,
                              m_events,
                              m_files,
                              m_processes,
                              {},
                              m_folder.path().string(),
                              InitEndpoints{initUrl, test::closedInitUrl()}}) {
        m_state.setProductProfile(thisBuildProfile(m_messages));
        m_state.attachWindow(WindowParts{m_view, m_planBox, m_splash});
        m_view.formulaPeriods = kFormulaPeriodsDefault;
        m_state.formulaPeriods = textToInt(kFormulaPeriodsDefault);
        // The window opens its splash before the start-up begins.
        m_splash.show("");
    }

    // Both halves of the start-up, as the main window runs them when it is made; true when the
    // window would be shown.
    bool run() {
        StartupFacade startup(m_state);
        return startup.prepare(m_planBox) && startup.start();
    }

    // What a player would have seen, one line each.
    void print(bool started) const {
        std::printf("start-up: %s\n", started ? "completed, the main window would be shown" : "stopped");
        std::printf("splash: %s\n", m_splash.open ? "still open" : "closed");
        std::printf("current period: %s\n", m_view.currentPeriod.c_str());
        std::printf("history rows: %zu\n", m_view.rows.size());
        if (!m_view.rows.empty()) {
            std::printf("top row: %s %s\n", m_view.rows.front().first.c_str(),
                        m_view.rows.front().second.c_str());
            std::printf("bottom row: %s %s\n", m_view.rows.back().first.c_str(),
                        m_view.rows.back().second.c_str());
        }
        std::printf("links: %zu, page: %s\n", m_view.links.size(), m_view.page.c_str());
        std::printf("plan box: %s\n", planSummary().c_str());
        for (const std::string& message : m_messages.messages()) {
            std::printf("message box: %s\n", message.c_str());
        }
        for (const std::string& question : m_messages.questions()) {
            std::printf("question: %s\n", question.c_str());
        }
    }

    // Each way in which the start differs from a complete one that shows newestPeriod.
    std::vector<std::string> faults(bool started, const std::string& newestPeriod) const {
        std::vector<std::string> found;
        const auto expect = [&found](bool holds, const std::string& fault) {
            if (!holds) found.push_back(fault);
        };
        expect(started, "the start-up stopped");
        expect(m_messages.messages().empty(), "a message box was shown");
        expect(m_messages.questions().empty(), "a question was asked");
        expect(!m_splash.open, "the splash is still open");
        expect(m_view.currentPeriod == "当前期号：" + newestPeriod,
               "the current period is not " + newestPeriod);
        expect(m_view.rows.size() == kStartHistorySize,
               "the history has not " + std::to_string(kStartHistorySize) + " rows");
        expect(!m_view.rows.empty() && m_view.rows.front().first == newestPeriod,
               "the history's top row is not " + newestPeriod);
        expect(std::none_of(m_view.rows.begin(), m_view.rows.end(),
                            [](const auto& row) { return row.first.empty() || row.second.empty(); }),
               "the history has an empty row");
        expect(!m_planBox.text().empty(), "the plan box is empty");
        return found;
    }

private:
    // The plan box's line of statistics, or its size when it has none.
    std::string planSummary() const {
        const std::string& text = m_planBox.text();
        const size_t begin = text.find("当前计划统计");
        if (begin == std::string::npos) return std::to_string(text.size()) + " bytes, no statistics";
        return text.substr(begin, text.find_first_of("\r\n", begin) - begin);
    }

    test::TempDir m_folder;
    SystemClock m_clock;
    test::RecordingMessageBoxes m_messages{false};
    test::CountingEventPump m_events;
    test::MemoryUpdaterFiles m_files;
    test::RecordingProcessStarter m_processes;
    test::RecordingMainView m_view;
    StoredPlanView m_planBox;
    test::FakeSplash m_splash;
    AppState m_state;
};

}  // namespace
}  // namespace k3

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: shell_startup_check INIT_URL NEWEST_PERIOD\n");
        return 2;
    }
    k3::StartupRun startup(argv[1]);
    const bool started = startup.run();
    startup.print(started);
    const std::vector<std::string> faults = startup.faults(started, argv[2]);
    for (const std::string& fault : faults) {
        std::printf("FAIL: %s\n", fault.c_str());
    }
    return faults.empty() ? 0 : 1;
}
