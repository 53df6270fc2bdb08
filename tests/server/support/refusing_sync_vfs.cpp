// The system VFS opens each file; the file's methods are then replaced by a copy of them with
// only the sync changed, so that everything else runs exactly as without the shim. The system
// VFS gives the database, its journal and its log methods of their own (the latter two lock
// nothing), so there is one copy for each. SQLite keeps one default VFS per process, so this
// state is process-wide too.
#include "tests/server/support/refusing_sync_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace k3::test {
namespace {

// The system's methods of some files and the copy given to them instead.
struct Methods {
    const sqlite3_io_methods* system;
    sqlite3_io_methods shim;
};

sqlite3_vfs* g_system = nullptr;
sqlite3_vfs g_shim;
std::mutex g_methodsMutex;
std::vector<std::unique_ptr<Methods>> g_methods;  // never shrinks: files point into it
std::atomic<bool> g_refusing = false;
std::atomic<int> g_refused = 0;

const sqlite3_io_methods* systemMethodsOf(const sqlite3_file* file) {
    const std::lock_guard lock(g_methodsMutex);
    for (const auto& methods : g_methods) {
        if (&methods->shim == file->pMethods) {
            return methods->system;
        }
    }
    return nullptr;
}

int shimSync(sqlite3_file* file, int flags) {
    if (g_refusing) {
        ++g_refused;
        return SQLITE_BUSY;
    }
    return systemMethodsOf(file)->xSync(file, flags);
}

const sqlite3_io_methods* shimFor(const sqlite3_io_methods* system) {
    const std::lock_guard lock(g_methodsMutex);
    for (const auto& methods : g_methods) {
        if (methods->system == system) {
            return &methods->shim;
        }
    }
    auto made = std::make_unique<Methods>(Methods{system, *system});
    made->shim.xSync = shimSync;
    return &g_methods.emplace_back(std::move(made))->shim;
}

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const int opened = g_system->xOpen(g_system, name, file, flags, outFlags);
    if (file->pMethods != nullptr) {
        file->pMethods = shimFor(file->pMethods);
    }
    return opened;
}

}  // namespace

RefusingSyncVfs::RefusingSyncVfs() {
    g_system = sqlite3_vfs_find(nullptr);
    g_shim = *g_system;
    g_shim.zName = "k3-refusing-sync";
    g_shim.xOpen = shimOpen;
    g_refusing = false;
    g_refused = 0;
    sqlite3_vfs_register(&g_shim, 1);
}

RefusingSyncVfs::~RefusingSyncVfs() {
    sqlite3_vfs_unregister(&g_shim);
    sqlite3_vfs_register(g_system, 1);
}

void RefusingSyncVfs::refuseSyncs(bool refuse) { g_refusing = refuse; }

int RefusingSyncVfs::refused() const { return g_refused; }

}  // namespace k3::test
