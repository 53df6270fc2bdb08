// The updater's window on Windows.
#include "updater/updater_window_win32.h"

#include "platform/utf16_text.h"
#include "updater/updater_texts.h"

#include <commctrl.h>

namespace k3 {
namespace {

constexpr wchar_t windowClass[] = L"K3UpdaterWindow";
// wParam: progress in per mille, which keeps the bar's range safe for any file size.
constexpr UINT progressMessage = WM_APP + 1;
// Posted by the worker right after it has stored m_report, as the last message it sends.
constexpr UINT finishedMessage = WM_APP + 2;
// The client area's size. Controls sit inside the margin, so each is 460 - 2 * 12 = 436 wide.
constexpr int clientWidth = 460;
constexpr int clientHeight = 120;
constexpr int margin = 12;

// Returns nullptr when the metrics cannot be read, and the controls then keep their default font.
// The destructor deletes a font created here.
HFONT messageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        return nullptr;
    }
    return ::CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace

UpdaterWindow::UpdaterWindow(UpdateJob& job, std::string downloadUrl)
    : m_job(job), m_downloadUrl(std::move(downloadUrl)) {}

UpdaterWindow::~UpdaterWindow() {
    // Closing the window mid-download stops the transfer; the old program stays as it was.
    m_cancel = true;
    if (m_worker.joinable()) {
        m_worker.join();
    }
    // WM_DESTROY clears m_window, so this only destroys a window that the message loop never tore
    // down.
    if (m_window != nullptr) {
        ::DestroyWindow(m_window);
    }
    if (m_font != nullptr) {
        ::DeleteObject(m_font);
    }
}

bool UpdaterWindow::run(const std::function<void(HWND, const std::string&)>& onFailure) {
    m_onFailure = onFailure;
    // The progress bar's class must be registered before createControls creates the bar during
    // WM_CREATE.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClassInfo{};
    windowClassInfo.cbSize = sizeof windowClassInfo;
    windowClassInfo.lpfnWndProc = &UpdaterWindow::procedure;
    windowClassInfo.hInstance = instance;
    windowClassInfo.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClassInfo.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
    windowClassInfo.lpszClassName = windowClass;
    ::RegisterClassExW(&windowClassInfo);

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&frame, style, FALSE, 0);
    // this travels as the creation parameter. procedure stores it on WM_NCCREATE, so the WM_CREATE
    // sent inside this call already reaches createControls.
    m_window = ::CreateWindowExW(0, windowClass, utf8ToUtf16(updaterTitle).c_str(), style, CW_USEDEFAULT,
                                 CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                 instance, this);
    if (m_window == nullptr) {
        return false;
    }
    ::ShowWindow(m_window, SW_SHOWNORMAL);
    ::UpdateWindow(m_window);

    // The worker posts to this copy and never reads m_window, which the window's thread sets to
    // nullptr on WM_DESTROY.
    const HWND window = m_window;
    m_worker = std::thread([this, window] {
        m_report = m_job.run(
            [this, window](int64_t received, int64_t total) {
                // With an unknown size (total 0 or less) the bar stays where it is. For example,
                // 512 of 2048 bytes posts 512 * 1000 / 2048 = 250.
                if (total > 0) {
                    ::PostMessageW(window, progressMessage, static_cast<WPARAM>(received * 1000 / total), 0);
                }
            },
            m_cancel);
        ::PostMessageW(window, finishedMessage, 0, 0);
    });

    MSG message{};
    // The loop ends on the WM_QUIT posted by WM_DESTROY (result 0) or on an error (-1).
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // m_report is read only when m_finished is set, that is, after the join in finishedMessage. A
    // window closed early returns false and leaves the join to the destructor.
    return m_finished && m_report.ok();
}

void UpdaterWindow::createControls() {
    m_font = messageFont();
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    const int width = clientWidth - 2 * margin;
    const auto add = [&](const wchar_t* className, const std::wstring& text, DWORD style, int top, int height) {
        const HWND control = ::CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, margin, top,
                                               width, height, m_window, nullptr, instance, nullptr);
        if (m_font != nullptr) {
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        }
        return control;
    };
    // Rows from the top: status at 12-32, address at 38-78, progress bar at 84-104, all within the
    // 120-high client area.
    add(L"STATIC", utf8ToUtf16(updaterWorkingText), SS_LEFT, margin, 20);
    add(L"STATIC", utf8ToUtf16(std::string(downloadingPrefix) + m_downloadUrl), SS_LEFT | SS_NOPREFIX, 38, 40);
    m_progress = add(PROGRESS_CLASSW, L"", 0, 84, 20);
    ::SendMessageW(m_progress, PBM_SETRANGE32, 0, 1000);
}

// Messages that come before WM_NCCREATE find no object in GWLP_USERDATA and get the default
// handling.
LRESULT CALLBACK UpdaterWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<UpdaterWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    // Set here because CreateWindowExW has not returned yet, and createControls needs m_window as
    // the parent of the controls.
    if (message == WM_NCCREATE) {
        self->m_window = window;
    }
    return self->handle(message, wParam, lParam);
}

LRESULT UpdaterWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        createControls();
        return 0;
    case progressMessage:
        ::SendMessageW(m_progress, PBM_SETPOS, wParam, 0);
        return 0;
    case finishedMessage:
        m_worker.join();  // it has posted its last message: its report is complete
        m_finished = true;
        // This runs before DestroyWindow, so a message box owned by the window appears while the
        // window is still shown.
        if (!m_report.ok() && m_onFailure) {
            m_onFailure(m_window, m_report.error());
        }
        ::DestroyWindow(m_window);
        return 0;
    // The worker may still be running. The destructor joins it after the message loop has ended.
    case WM_CLOSE:
        m_cancel = true;
        ::DestroyWindow(m_window);
        return 0;
    // Clearing GWLP_USERDATA sends later messages, such as WM_NCDESTROY, to the default handling
    // instead of this object.
    case WM_DESTROY:
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        m_window = nullptr;
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(m_window, message, wParam, lParam);
    }
}

}  // namespace k3
