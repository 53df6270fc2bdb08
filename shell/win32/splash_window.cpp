// The splash window's picture, its message and its close rule.
#include "shell/win32/splash_window.h"

#include "shell/win32/control_ids.h"
#include "shell/win32/png_image.h"
#include "shell/win32/program_window_class.h"
#include "shell/win32/resource_ids.h"
#include "shell/win32/ui_font.h"
#include "shell/win32/ui_scale.h"
#include "shell/win32/wide_text.h"

#include <objidl.h>
#include <gdiplus.h>

#include <utility>

namespace k3::win32 {

namespace {

// The window's fill colour; the message label's background uses the same colour, so the label
// shows no box of its own.
constexpr COLORREF kBackground = RGB(0x0a, 0x16, 0x34);
constexpr COLORREF kMessageText = RGB(0xf0, 0xe4, 0xc8);

}  // namespace

// The picture is loaded once and may be null; painting then skips it. The font and brush stay
// until the destructor.
SplashWindow::SplashWindow(std::function<void()> closedByUser)
    : m_closedByUser(std::move(closedByUser)), m_picture(loadPngResource(K3_IMAGE_SPLASH)) {
    m_font = makeFont(FontLook{scaled(13), false, false});
    m_backgroundBrush = CreateSolidBrush(kBackground);
}

// close() runs first so that the window, whose label uses the font and whose painting uses the
// brush, is gone before they are deleted.
SplashWindow::~SplashWindow() {
    close();
    DeleteObject(m_font);
    DeleteObject(m_backgroundBrush);
}

// A call while the window exists returns false and leaves the message that is shown unchanged.
bool SplashWindow::show(std::string_view message) {
    if (m_window) return false;
    registerProgramWindowClass(kSplashWindowClass);
    constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // AdjustWindowRectEx grows the rectangle by the caption and borders, so it is the client area,
    // not the outer frame, that measures 300 × 184 before scaling.
    RECT outer{0, 0, scaled(300), scaled(184)};
    AdjustWindowRectEx(&outer, kStyle, FALSE, 0);
    m_window = CreateWindowExW(0, kSplashWindowClass, L"正在连接", kStyle, scaled(50), scaled(50), outer.right - outer.left,
                               outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The pointer is stored before the procedure is swapped in, so that the procedure finds its
    // object from the first message it gets. Messages sent during creation went to DefWindowProcW
    // through the class.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SplashWindow::windowProcedure));
    // The label spans the full width from 144 to 184, the strip below the picture's band (51 to
    // 144), down to the bottom of the client area.
    HWND text = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, 0,
                                scaled(144), scaled(300), scaled(40), m_window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSplashMessage)),
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    setWindowText(text, message);
    ShowWindow(m_window, SW_SHOW);
    UpdateWindow(m_window);
    return true;
}

bool SplashWindow::close() {
    if (!m_window) return false;
    // m_window is cleared first, so a second close() returns false and show() may open a new
    // splash. Clearing the user data sends the messages of DestroyWindow to DefWindowProcW.
    HWND window = std::exchange(m_window, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
    return true;
}

LRESULT CALLBACK SplashWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<SplashWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    // Returning 1 reports the background as erased, after filling it with the splash colour.
    case WM_ERASEBKGND: {
        RECT whole{};
        GetClientRect(window, &whole);
        FillRect(reinterpret_cast<HDC>(wParam), &whole, self->m_backgroundBrush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC target = BeginPaint(window, &paint);
        // The picture is stretched to a 300 × 93 band starting 51 down, above the message label.
        if (self->m_picture) drawPicture(target, *self->m_picture, RECT{0, scaled(51), scaled(300), scaled(51 + 93)});
        EndPaint(window, &paint);
        return 0;
    }
    // Returning the brush makes the label fill its background in the window's colour, and
    // SetBkColor does the same behind the text.
    case WM_CTLCOLORSTATIC:
        SetTextColor(reinterpret_cast<HDC>(wParam), kMessageText);
        SetBkColor(reinterpret_cast<HDC>(wParam), kBackground);
        return reinterpret_cast<LRESULT>(self->m_backgroundBrush);
    case WM_CLOSE:
        // Only the user closes it this way; the program closes it through close().
        if (self->m_closedByUser) self->m_closedByUser();
        // Returning 0 without calling DefWindowProcW keeps the window alive; only close() destroys
        // it.
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace k3::win32
