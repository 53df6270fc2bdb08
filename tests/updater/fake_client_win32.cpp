// Plays the old program in the self-update run under Wine: it does what the client does when the
// user accepts an update (writes the updater it carries beside itself and starts it with the
// five values), then stays a moment so that the updater must wait for it, and ends.
//
//   澜星吉林快三平刷独胆计划.exe DOWNLOAD_URL STAY_MILLISECONDS
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "platform/utf16_text.h"
#include "updater/embedded_updater.h"
#include "updater/program_location.h"
#include "updater/updater_launch.h"

int main() {
    int count = 0;
    wchar_t** values = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    const auto directory = k3::runningProgramDirectory();
    if (values == nullptr || count != 3 || !directory) {
        return 2;
    }
    const std::string url = k3::utf16ToUtf8(values[1]);
    const DWORD stay = static_cast<DWORD>(std::stoul(k3::utf16ToUtf8(values[2])));
    ::LocalFree(values);
    k3::DiskUpdaterFiles files;
    k3::SystemProcessStarter processes;
    const bool started = k3::runUpdater(k3::updaterPathIn(*directory), k3::embeddedUpdaterImage(),
                                        k3::updaterArguments("澜星吉林快三平刷独胆计划", "1.41", "1.5", url,
                                                             "澜星吉林快三平刷独胆计划"),
                                        files, processes);
    ::Sleep(stay);
    return started ? 0 : 1;
}
