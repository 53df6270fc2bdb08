// The screen's density, read once: the window is laid out once, when it is made.
#include "shell/win32/ui_scale.h"

#include <windows.h>

namespace k3::win32 {

namespace {

constexpr int kBaseDpi = 96;

int screenDpi() {
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int found = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        return found > 0 ? found : kBaseDpi;
    }();
    return dpi;
}

}  // namespace

int scaled(int length) { return MulDiv(length, screenDpi(), kBaseDpi); }

int unscaled(int length) { return MulDiv(length, kBaseDpi, screenDpi()); }

}  // namespace k3::win32
