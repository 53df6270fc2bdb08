// The replacement on Windows: a new file beside the target that no child process inherits,
// flushed to the disk, then moved over the target in one step (MoveFileEx with write-through).
// Windows has no POSIX permission bits: the file mode arguments are not used here.
#include "platform/replacing_file.h"

#include "platform/replacing_file_names.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <random>

namespace k3 {
namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 16;

std::wstring uniqueSuffix() {
    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kLetters) - 2);
    std::wstring suffix;
    for (std::size_t i = 0; i < kTemporaryUniqueLength; ++i) {
        suffix += kLetters[pick(generator)];
    }
    return suffix;
}

}  // namespace

ReplacingFile::ReplacingFile(fs::path target, std::optional<mode_t> modeWhenNew)
    : m_target(std::move(target)), m_modeWhenNew(modeWhenNew) {
    for (int attempt = 0; attempt < kNameAttempts && m_descriptor < 0; ++attempt) {
        const fs::path candidate = folderOf(m_target) / (temporaryPrefix(m_target) + uniqueSuffix());
        // _O_NOINHERIT: a program started meanwhile (the updater, a browser) must not hold it open.
        const errno_t failed = ::_wsopen_s(&m_descriptor, candidate.c_str(),
                                           _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                           _SH_DENYNO, _S_IREAD | _S_IWRITE);
        if (failed == 0) {
            m_temporary = candidate;
        } else {
            m_descriptor = -1;
            if (failed != EEXIST) {
                break;
            }
        }
    }
}

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::write(std::string_view bytes) {
    while (isOpen() && !m_failed && !bytes.empty()) {
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
        const int written = ::_write(m_descriptor, bytes.data(), chunk);
        if (written <= 0) {
            m_failed = true;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return isOpen() && !m_failed;
}

bool ReplacingFile::commit() {
    if (!isOpen() || m_failed) {
        discard();
        return false;
    }
    const bool flushed = ::_commit(m_descriptor) == 0;
    const bool closed = ::_close(m_descriptor) == 0;
    m_descriptor = -1;
    if (!(flushed && closed) ||
        !::MoveFileExW(m_temporary.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

void ReplacingFile::discard() {
    if (m_descriptor >= 0) {
        ::_close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporary.empty()) {
        ::_wunlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

}  // namespace k3
