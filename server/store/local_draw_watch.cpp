// A wake is kept until the next wait takes it, so that one called just before a wait is not lost.
// PRAGMA data_version changes when another connection commits to the file, whichever process.
#include "server/store/local_draw_watch.h"

#include <sqlite3.h>

namespace k3 {

LocalDrawWatch::LocalDrawWatch(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &m_file, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(m_file);
        m_file = nullptr;
    }
    m_version = dataVersion();
}

LocalDrawWatch::~LocalDrawWatch() { sqlite3_close(m_file); }

bool LocalDrawWatch::waitForChange(std::chrono::milliseconds timeout) {
    {
        std::unique_lock lock(m_mutex);
        m_woken.wait_for(lock, timeout, [this] { return m_wakeCalled; });
        m_wakeCalled = false;
    }
    const int64_t version = dataVersion();
    const bool changed = version != m_version;
    m_version = version;
    return changed;
}

void LocalDrawWatch::wake() {
    {
        std::scoped_lock lock(m_mutex);
        m_wakeCalled = true;
    }
    m_woken.notify_all();
}

int64_t LocalDrawWatch::dataVersion() {
    sqlite3_stmt* statement = nullptr;
    int64_t version = m_version;
    if (m_file != nullptr && sqlite3_prepare_v2(m_file, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        version = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return version;
}

}  // namespace k3
