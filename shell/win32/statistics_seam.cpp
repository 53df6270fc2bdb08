// The statistics window is not part of this program yet: the button opens nothing until its
// files define openStatistics in place of this one.
#include "shell/win32/statistics_seam.h"

namespace k3::win32 {

void openStatistics(AppState&, HWND) {}

}  // namespace k3::win32
