// The running executable's directory, from the system's name of the module.
#include "updater/program_location.h"

#include "platform/utf16_text.h"

#include <windows.h>

#include <filesystem>

namespace k3 {

std::optional<std::string> runningProgramDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::nullopt;
        }
        // A result equal to the buffer's size means the name was cut short, so only a shorter one
        // is whole. A 300-character path in 260 places returns 260, the buffer grows to 520, and
        // the next call returns 300.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::filesystem::path program(path);
    if (!program.has_parent_path()) {
        return std::nullopt;
    }
    return utf16ToUtf8(program.parent_path().native());
}

}  // namespace k3
