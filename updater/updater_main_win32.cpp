// The updater program on Windows: started by the client with five values, it downloads the new
// version, swaps it in for the program file beside it and starts it.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/utf16_text.h"
#include "updater/parent_program_wait.h"
#include "updater/process_starter.h"
#include "updater/program_location.h"
#include "updater/update_job.h"
#include "updater/updater_arguments.h"
#include "updater/updater_texts.h"
#include "updater/updater_window_win32.h"

namespace {

// The values after the program's own name, from the wide command line: the narrow one would
// lose every character outside the system's code page.
std::vector<std::string> commandLineValues() {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> values;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        values.push_back(k3::utf16ToUtf8(wide[i]));
    }
    ::LocalFree(wide);
    return values;
}

// Every message also goes to the error stream, for whoever started the updater without a
// screen to look at.
int showFailure(HWND owner, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    ::MessageBoxW(owner, k3::utf8ToUtf16(message).c_str(), k3::utf8ToUtf16(k3::updaterTitle).c_str(),
                  MB_OK | MB_ICONWARNING);
    return 1;
}

}  // namespace

int main() {
    const auto arguments = k3::parseUpdaterArguments(commandLineValues());
    const auto directory = k3::runningProgramDirectory();
    if (!arguments || !directory) {
        return showFailure(nullptr, k3::updaterArgumentsMessage);
    }
    k3::SystemProcessStarter processes;
    k3::ParentProgramWait oldProgram(*directory + "/" + arguments->programFile, k3::oldProgramLimit);
    k3::UpdateJob job(*arguments, *directory, oldProgram, processes);
    k3::UpdaterWindow window(job, arguments->downloadUrl);
    // A window closed before the update has finished ends the updater with 1 too.
    return window.run([](HWND owner, const std::string& message) { showFailure(owner, message); }) ? 0 : 1;
}
