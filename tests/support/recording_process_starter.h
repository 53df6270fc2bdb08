// A process starter for tests that starts nothing: it records each program and its arguments
// and answers with a made-up process id.
#pragma once

#include "updater/process_starter.h"

#include <optional>
#include <string>
#include <vector>

namespace k3::test {

struct StartedProcess {
    std::string program;
    std::vector<std::string> arguments;
};

class RecordingProcessStarter final : public ProcessStarter {
public:
    std::optional<int> startDetached(const std::string& program,
                                     const std::vector<std::string>& arguments) override {
        m_started.push_back({program, arguments});
        return 4242;
    }
    const std::vector<StartedProcess>& started() const { return m_started; }

private:
    std::vector<StartedProcess> m_started;
};

}  // namespace k3::test
