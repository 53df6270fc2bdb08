#include "tests/support/temp_dir.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace k3::test {

// A new folder of a random name, made by the one call that fails when the name is taken; only
// its owner may use it.
TempDir::TempDir() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / ("k3-test-" + std::to_string(generator() % 1000000000));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, error);
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("no new folder could be made in " + base.string());
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken away the owner's rights to check a folder nobody can write.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

TempCurrentDir::TempCurrentDir() : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(m_folder.path());
}

TempCurrentDir::~TempCurrentDir() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
}

}  // namespace k3::test
