// The client starts the updater and ends; the program file is swapped only once it has gone.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace k3 {

class ProgramExitWait {
public:
    virtual ~ProgramExitWait() = default;
    // Returns when the old program has ended, or after the wait's limit.
    virtual void waitForExit() = 0;
};

// How long the updater waits for the old program before it tries the replace all the same.
inline constexpr std::chrono::seconds oldProgramLimit{30};

// Waits for the process that started the updater when that process runs the program file.
// Must be made at the updater's start, before the program file is replaced. When the limit
// passes the update goes on: on Linux a running file can be renamed over; on Windows the
// replace then fails and the user is told the file is in use.
class ParentProgramWait final : public ProgramExitWait {
public:
    ParentProgramWait(const std::string& programPath, std::chrono::milliseconds limit);
    ~ParentProgramWait() override;
    ParentProgramWait(const ParentProgramWait&) = delete;
    ParentProgramWait& operator=(const ParentProgramWait&) = delete;
    void waitForExit() override;

private:
    struct Parent;  // the parent process as the system knows it
    std::unique_ptr<Parent> m_parent;  // none when the parent does not run the program file
    std::chrono::milliseconds m_limit;
};

}  // namespace k3
