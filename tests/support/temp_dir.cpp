#include "tests/support/temp_dir.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace k3::test {

TempDir::TempDir() {
    // create_directory makes the folder only when no other has the name, on every system.
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
        const std::filesystem::path candidate = base / ("k3-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
        }
    }
    if (m_path.empty()) {
        throw std::runtime_error("no new folder could be made in " + base.string());
    }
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
