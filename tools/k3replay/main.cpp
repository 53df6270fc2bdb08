// k3replay: replays or backtests a plan on a saved draw history and prints the plan box text.
#include "platform/clock.h"
#include "platform/message_box.h"
#include "draws/history_file.h"
#include "tools/k3replay/replay_options.h"
#include "tools/k3replay/replay_run.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every failure in this tool, including a bad history file or a failed replay, exits with the
// bad-command-line status.
constexpr int kUsageError = k3::kExitBadCommandLine;

// Without a window, messages for the user go to standard error.
class StandardErrorMessages final : public k3::MessageBoxes {
public:
    void showMessage(std::string_view text) override { std::cerr << "k3replay: " << text << '\n'; }
    // Always answers cancel, because no one can reply without a window; the text is still shown on
    // standard error.
    bool askOkCancel(std::string_view text) override {
        showMessage(text);
        return false;
    }
};

int fail(const std::string& message) {
    std::cerr << "k3replay: " << message << '\n';
    return kUsageError;
}

// Used when runReplay fails, adding the hint to read the help.
int failUsage(const std::string& message) {
    fail(message);
    std::cerr << "Try 'k3replay --help'.\n";
    return kUsageError;
}

// With --ticks the clock is a FakeClock, so every time the replay reads is fixed by START and STEP
// and repeats from run to run.
std::unique_ptr<k3::Clock> makeClock(const k3::ReplayOptions& options) {
    if (options.ticks) {
        return std::make_unique<k3::FakeClock>(options.ticks->start, options.ticks->step);
    }
    return std::make_unique<k3::SystemClock>();
}

}  // namespace

int main(int argc, char** argv) {
    const k3::ParsedArguments parsed = k3::parseReplayArguments(k3::argumentsOf(argc, argv));
    if (parsed.stop) {
        return k3::finish(*parsed.stop);
    }
    const k3::ReplayOptions& options = *parsed.options;
    const k3::Result<k3::DrawTable> history = k3::readHistoryFile(options.file);
    if (!history.ok()) {
        return fail(history.error());
    }
    const std::unique_ptr<k3::Clock> clock = makeClock(options);
    StandardErrorMessages messages;
    const k3::Result<std::string> planBox = k3::runReplay(options, history.value(), *clock, messages);
    if (!planBox.ok()) {
        return failUsage(planBox.error());
    }
    // Written with fwrite and no added newline, so the plan box text comes out byte for byte.
    std::fwrite(planBox.value().data(), 1, planBox.value().size(), stdout);
    // fflush makes buffered write errors show up here, for example a closed pipe, rather than
    // being lost at exit.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        return fail("cannot write the plan text to standard output");
    }
    return 0;
}
