// A SQLite draw store in a folder of the run's own, removed with the store when the fuzzer ends.
#pragma once

#include "fuzz/fuzz_input.h"
#include "server/store/open_store.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace k3::fuzz {

class ScratchStore {
public:
    ScratchStore() {
        char folder[] = "/tmp/k3-fuzz-store-XXXXXX";
        require(::mkdtemp(folder) != nullptr, "a scratch folder can be made");
        m_folder = folder;
        std::string error;
        m_store = openDrawStore((m_folder / "draws.sqlite3").string(), error);
        require(m_store != nullptr, "the store opens");
    }
    ~ScratchStore() {
        m_store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    DrawStore& store() { return *m_store; }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<DrawStore> m_store;
};

}  // namespace k3::fuzz
