// The client and a bare Qt window started side by side as a user starts them, against a real
// k3drawd on loopback: the time from exec until the X server maps a window of the process, until
// it maps the client's main window (shown once the newest draw is in), and the resident memory
// of the process and of its helpers 8 s after the exec. Run it under Xvfb without a window
// manager: `xvfb-run -a build/bench/shell/shell_start_compare [RUNS [CLIENT]]`; CLIENT is another
// build of the client to time in place of this one (an older one, to compare).
#include "bench/shell/resident_memory.h"
#include "tests/support/child_process.h"
#include "tests/support/drawd_process.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMainWindowWidth = 1000;  // the splash is narrower
constexpr std::chrono::seconds kMemoryAfter{8};
constexpr std::chrono::seconds kShowLimit{30};

// Watches the root window for windows being mapped and tells whose they are.
class MapWatcher {
public:
    MapWatcher() {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection)) {
            std::fprintf(stderr, "no X display; run under xvfb-run -a\n");
            std::exit(2);
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
        m_pidAtom = internAtom("_NET_WM_PID");
        xcb_flush(m_connection);
    }
    ~MapWatcher() { xcb_disconnect(m_connection); }
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    struct Mapped {
        Clock::time_point when;
        pid_t pid = 0;
        int width = 0;
    };

    // The next window mapped, when one is mapped before the deadline.
    std::optional<Mapped> next(Clock::time_point deadline) {
        while (true) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const auto when = Clock::now();
                std::optional<Mapped> mapped;
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                    mapped = Mapped{when, windowPid(window), windowWidth(window)};
                }
                std::free(event);
                if (mapped) return mapped;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&descriptor, 1, static_cast<int>(left.count()));
        }
    }

    // Forgets the windows mapped so far.
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) std::free(event);
    }

private:
    xcb_atom_t internAtom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    pid_t windowPid(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        pid_t pid = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }

    int windowWidth(xcb_window_t window) {
        xcb_get_geometry_reply_t* reply =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        const int width = reply ? reply->width : 0;
        std::free(reply);
        return width;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

struct Run {
    double firstVisibleMs = -1;
    double mainWindowMs = -1;
    double ownMiB = 0;
    double withHelpersMiB = 0;
    double ownPssMiB = 0;
    double withHelpersPssMiB = 0;
};

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Starts the program, waits for its first window and (with waitForMain) its main window, reads
// its memory 8 s after the exec (resident and proportional) and ends it.
Run runOnce(MapWatcher& watcher, const std::string& program, const std::vector<std::string>& environment,
            bool waitForMain) {
    watcher.drain();
    Run run;
    const auto started = Clock::now();
    k3::test::ProgramStart start;
    start.environment = environment;
    k3::test::ChildProcess child(program, {}, start);
    const auto deadline = started + kShowLimit;
    while (run.firstVisibleMs < 0 || (waitForMain && run.mainWindowMs < 0)) {
        const auto mapped = watcher.next(deadline);
        if (!mapped) {
            std::fprintf(stderr, "%s showed no window in time:\n%s\n", program.c_str(), child.errors().c_str());
            break;
        }
        if (mapped->pid != child.pid()) continue;
        const double since = millisecondsBetween(started, mapped->when);
        if (run.firstVisibleMs < 0) run.firstVisibleMs = since;
        if (mapped->width == kMainWindowWidth && run.mainWindowMs < 0) run.mainWindowMs = since;
    }
    std::this_thread::sleep_until(started + kMemoryAfter);
    run.ownMiB = k3::bench::processResidentMegabytes(child.pid());
    run.withHelpersMiB = run.ownMiB + k3::bench::descendantsResidentMegabytes(child.pid());
    run.ownPssMiB = k3::bench::processProportionalMegabytes(child.pid());
    run.withHelpersPssMiB = run.ownPssMiB + k3::bench::descendantsProportionalMegabytes(child.pid());
    child.stop();
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <typename Field>
std::vector<double> column(const std::vector<Run>& runs, Field field) {
    std::vector<double> values;
    for (const Run& run : runs) values.push_back(run.*field);
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string clientProgram = argc > 2 ? std::filesystem::absolute(argv[2]).string() : K3_CLIENT_PATH;
    // The client writes its settings file where it is started; that is a scratch folder here.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("k3-start-compare-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    std::filesystem::current_path(scratch);

    k3::test::DrawdProcess drawd({"--interval", "60", "--db", (scratch / "k3drawd.sqlite3").string()});
    if (!drawd.isRunning()) {
        std::fprintf(stderr, "k3drawd did not start: %s\n", drawd.error().c_str());
        return 1;
    }
    MapWatcher watcher;
    const std::vector<std::string> clientEnvironment{"K3_INIT_URL=" + drawd.initUrl()};
    std::vector<Run> client;
    std::vector<Run> bare;
    for (int i = 0; i < runs; ++i) {
        // Alternating, so that whatever else the machine does falls on both alike.
        bare.push_back(runOnce(watcher, K3_BARE_WINDOW_PATH, {}, false));
        client.push_back(runOnce(watcher, clientProgram, clientEnvironment, true));
        std::printf("run %d: client %.0f ms / main %.0f ms / %.0f MiB own / %.0f MiB with helpers; "
                    "bare %.0f ms / %.0f MiB\n",
                    i + 1, client.back().firstVisibleMs, client.back().mainWindowMs, client.back().ownMiB,
                    client.back().withHelpersMiB, bare.back().firstVisibleMs, bare.back().withHelpersMiB);
        std::fflush(stdout);
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(scratch);

    const double bareShown = median(column(bare, &Run::firstVisibleMs));
    const double clientShown = median(column(client, &Run::firstVisibleMs));
    const double clientMain = median(column(client, &Run::mainWindowMs));
    std::printf("\nmedians of %d runs          client      bare   ratio\n", runs);
    std::printf("exec to first visible    %7.0f ms %6.0f ms  %5.2f\n", clientShown, bareShown,
                clientShown / bareShown);
    std::printf("exec to main window      %7.0f ms %6.0f ms  %5.2f  (bare: its first visible)\n", clientMain,
                bareShown, clientMain / bareShown);
    std::printf("memory 8 s, own          %7.0f MiB %5.0f MiB\n", median(column(client, &Run::ownMiB)),
                median(column(bare, &Run::ownMiB)));
    std::printf("memory 8 s, with helpers %7.0f MiB %5.0f MiB\n", median(column(client, &Run::withHelpersMiB)),
                median(column(bare, &Run::withHelpersMiB)));
    std::printf("the same as proportional set sizes (shared pages divided among their holders):\n");
    std::printf("memory 8 s, own          %7.0f MiB %5.0f MiB\n", median(column(client, &Run::ownPssMiB)),
                median(column(bare, &Run::ownPssMiB)));
    std::printf("memory 8 s, with helpers %7.0f MiB %5.0f MiB\n",
                median(column(client, &Run::withHelpersPssMiB)), median(column(bare, &Run::withHelpersPssMiB)));
    return 0;
}
