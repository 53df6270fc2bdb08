// A SQLite VFS for tests that passes everything to the system's VFS but can make every sync
// answer "busy", as a COMMIT meets a lock it cannot get: made the default while it lives, so that
// a store opened meanwhile uses it.
#pragma once

namespace k3::test {

class RefusingSyncVfs {
public:
    RefusingSyncVfs();
    ~RefusingSyncVfs();
    RefusingSyncVfs(const RefusingSyncVfs&) = delete;
    RefusingSyncVfs& operator=(const RefusingSyncVfs&) = delete;

    // While on, each sync of a file answers SQLITE_BUSY and syncs nothing.
    void refuseSyncs(bool refuse);
    // How many syncs were refused so far.
    int refused() const;
};

}  // namespace k3::test
