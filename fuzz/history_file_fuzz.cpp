// k3replay's history file: the bytes written to a file, read as k3replay reads it, and replayed
// through the plan engine. The first byte picks how many of the newest rows arrive live and
// whether the replay is honest.
#include "fuzz/fuzz_input.h"
#include "fuzz/ignored_messages.h"
#include "draws/history_file.h"
#include "tools/k3replay/replay_run.h"

#include <cstdio>
#include <string>

#include <unistd.h>

using namespace k3;

namespace {

// One scratch file for the whole run, removed when the fuzzer ends.
class ScratchFile {
public:
    ScratchFile() {
        char name[] = "/tmp/k3-history-fuzz-XXXXXX";
        const int descriptor = ::mkstemp(name);
        fuzz::require(descriptor >= 0, "a scratch file can be made");
        ::close(descriptor);
        m_path = name;
    }
    ~ScratchFile() { std::remove(m_path.c_str()); }

    const std::string& write(std::string_view bytes) const {
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        fuzz::require(file != nullptr, "the scratch file opens");
        fuzz::require(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(),
                      "the scratch file takes it");
        std::fclose(file);
        return m_path;
    }

private:
    std::string m_path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static const ScratchFile scratch;
    const Result<DrawTable> history = readHistoryFile(scratch.write(fuzz::asText(data + 1, size - 1)));
    if (!history.ok()) {
        fuzz::require(!history.error().empty(), "a file that cannot be used says why");
        return 0;
    }
    ReplayOptions options;
    options.live = data[0] % 8;
    options.honest = (data[0] & 8) != 0;
    FakeClock clock(1000, 7);
    fuzz::IgnoredMessages messages;
    const Result<std::string> planBox = runReplay(options, history.value(), clock, messages);
    fuzz::require(planBox.ok(), "the default plan replays any history");
    return 0;
}
