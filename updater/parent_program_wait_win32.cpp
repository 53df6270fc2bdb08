// Waiting for the old program on Windows: the parent's process id from a snapshot of the
// processes, its handle opened at once (the handle keeps the id from being given to another
// process), and a wait on that handle. The program file cannot be replaced while it runs here.
#include "updater/parent_program_wait.h"

#include "platform/utf16_text.h"

#include <windows.h>
#include <tlhelp32.h>

#include <optional>

namespace k3 {
namespace {

std::optional<DWORD> parentProcessId() {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    const DWORD self = ::GetCurrentProcessId();
    std::optional<DWORD> parent;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more && !parent; more = ::Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == self) {
            parent = entry.th32ParentProcessID;
        }
    }
    ::CloseHandle(snapshot);
    return parent;
}

uint64_t creationTime(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        return 0;
    }
    return (uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

// The volume and index of a file: the same for every name of it.
std::optional<std::pair<DWORD, uint64_t>> fileIdentity(const std::wstring& path) {
    const HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    if (!known) {
        return std::nullopt;
    }
    return std::pair{info.dwVolumeSerialNumber, (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

bool runsFile(HANDLE process, const std::string& programPath) {
    std::wstring image(32768, L'\0');
    DWORD length = static_cast<DWORD>(image.size());
    if (!::QueryFullProcessImageNameW(process, 0, image.data(), &length)) {
        return false;
    }
    image.resize(length);
    const auto running = fileIdentity(image);
    return running && running == fileIdentity(utf8ToUtf16(programPath));
}

}  // namespace

struct ParentProgramWait::Parent {
    explicit Parent(HANDLE handle) : process(handle) {}
    ~Parent() { ::CloseHandle(process); }
    Parent(const Parent&) = delete;
    Parent& operator=(const Parent&) = delete;

    HANDLE process;
};

ParentProgramWait::ParentProgramWait(const std::string& programPath, std::chrono::milliseconds limit)
    : m_limit(limit) {
    const std::optional<DWORD> parentId = parentProcessId();
    if (!parentId) {
        return;
    }
    const HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, *parentId);
    if (process == nullptr) {
        return;  // the parent has ended already
    }
    auto parent = std::make_unique<Parent>(process);
    // A parent that has ended may have left its id to a process started after this one.
    if (creationTime(process) <= creationTime(::GetCurrentProcess()) && runsFile(process, programPath)) {
        m_parent = std::move(parent);
    }
}

ParentProgramWait::~ParentProgramWait() = default;

void ParentProgramWait::waitForExit() {
    if (m_parent) {
        ::WaitForSingleObject(m_parent->process, static_cast<DWORD>(m_limit.count()));
    }
}

}  // namespace k3
