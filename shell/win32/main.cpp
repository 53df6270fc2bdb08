// The client's entry: makes the long-lived objects, fixes the product profile, opens the main
// window (whose creation runs the visible start-up) and runs the message loop until it closes.
#include "platform/clock.h"
#include "shell/core/app_state.h"
#include "shell/core/product_profile.h"
#include "shell/win32/client.h"
#include "shell/win32/ole_session.h"
#include "shell/win32/png_image.h"
#include "shell/win32/win32_event_pump.h"
#include "shell/win32/win32_message_boxes.h"
#include "updater/process_starter.h"
#include "updater/program_location.h"
#include "updater/updater_files.h"

#ifdef K3_SELF_UPDATE
#include "updater/embedded_updater.h"
#endif

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The updater this program carries for its self-update; none in builds without it.
std::string_view carriedUpdater() {
#ifdef K3_SELF_UPDATE
    return k3::embeddedUpdaterImage();
#else
    return {};
#endif
}

// Closing the splash by hand ends the program at once, wherever the start-up is: nothing is
// half-written then, since settings writes replace the file whole.
[[noreturn]] void endAtOnce() {
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    k3::win32::GdiplusSession gdiplus;
    const k3::win32::OleSession ole;

    k3::SystemClock clock;
    k3::win32::Win32MessageBoxes messages;
    k3::win32::Win32EventPump events;
    k3::DiskUpdaterFiles files;
    k3::SystemProcessStarter processes;
    const k3::AppPlatform platform{clock,
                                   messages,
                                   events,
                                   files,
                                   processes,
                                   carriedUpdater(),
                                   k3::runningProgramDirectory().value_or(".")};
    k3::AppState state(platform);
    state.setProductProfile(k3::thisBuildProfile(messages));

    k3::win32::Client client(state, [] { endAtOnce(); });
    if (!client.onMainWindowCreated()) return 0;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
