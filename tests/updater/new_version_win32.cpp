// Plays the new version in the self-update run under Wine: started by the updater, it writes
// "新版本已启动" into 新版本.txt beside its own file.
#include <windows.h>

#include <cstdio>
#include <filesystem>

int main() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) {
        return 2;
    }
    const std::filesystem::path marker = std::filesystem::path(path).parent_path() / L"新版本.txt";
    std::FILE* file = ::_wfopen(marker.c_str(), L"wb");
    if (file == nullptr) {
        return 1;
    }
    std::fputs("新版本已启动", file);
    return std::fclose(file) == 0 ? 0 : 1;
}
