// The splash: a small window that says the program is connecting while the main window prepares
// itself. Closing it by hand ends the program.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "shell/core/splash.h"

namespace Gdiplus {
class Bitmap;
}

namespace k3::win32 {

class SplashWindow final : public Splash {
public:
    // closedByUser runs when the user closes the splash (its close button, Alt+F4).
    explicit SplashWindow(std::function<void()> closedByUser);
    ~SplashWindow() override;

    bool show(std::string_view message) override;
    bool close() override;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::function<void()> m_closedByUser;
    std::unique_ptr<Gdiplus::Bitmap> m_picture;
    HWND m_window = nullptr;
    HFONT m_font = nullptr;
    HBRUSH m_backgroundBrush = nullptr;
};

}  // namespace k3::win32
