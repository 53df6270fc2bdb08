// The watch of a store that one service owns: it always writes. Of a SQLite file it notices the
// commits of other connections (the operator's import and add, the service's own writes) by the
// file's data version, looked at after each wait.
#pragma once

#include "server/store/draw_watch.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

struct sqlite3;

namespace k3 {

class LocalDrawWatch final : public DrawWatch {
public:
    // Without a file: only the periodic look finds changes.
    LocalDrawWatch() = default;
    // Watches the SQLite file at path (read only, a connection of its own).
    explicit LocalDrawWatch(const std::string& path);
    ~LocalDrawWatch() override;

    bool waitForChange(std::chrono::milliseconds timeout) override;
    void wake() override;
    bool holdsWriterRole() override { return true; }

private:
    // The file's data version, or the last one known when it cannot be read.
    int64_t dataVersion();

    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_wakeCalled = false;
    sqlite3* m_file = nullptr;
    int64_t m_version = 0;
};

}  // namespace k3
