// Where the main window's "统计" button leads: the statistics window and the tray notice have
// files of their own beside this one.
#pragma once

#include <windows.h>

namespace k3 {

class AppState;

namespace win32 {

// Opens the statistics window over the main window (owner).
void openStatistics(AppState& state, HWND owner);

}  // namespace win32
}  // namespace k3
