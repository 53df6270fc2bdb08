// The main window: a borderless 1000 × 700 window with every control at its fixed place over the
// background picture, and the handlers that stay inside the window (the plan box's keys, the
// copy balloon, minimise, close, moving by the title). What needs the plan or the settings is a
// handler the client hands in.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "shell/win32/control_ids.h"

namespace Gdiplus {
class Bitmap;
}

namespace k3::win32 {

struct MainWindowHandlers {
    std::function<void()> copyPlan;
    std::function<void()> switchFormulaPeriods;
    std::function<void()> clearPlan;
    std::function<void()> statistics;
    std::function<void()> countdownTick;
    // The window is closing, by its close button or by the desktop; it is destroyed next.
    std::function<void()> closing;
};

class MainWindow {
public:
    MainWindow(std::string_view productName, MainWindowHandlers handlers);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND handle() const { return m_window; }
    HWND control(ControlId id) const;
    void setTitleText(std::string_view text);
    // 0 stops the countdown timer; any other value is its period in milliseconds.
    void setCountdownInterval(int milliseconds);
    // A note over the copy button that goes away by itself.
    void showCopyBalloon(std::string_view text);
    // A visible copy of the hidden link template at (left, top), at 96 dpi; clicking it runs
    // onClick.
    void addLink(std::string_view caption, int left, int top, std::function<void()> onClick);
    void show();

private:
    struct Look {
        COLORREF text;
        HBRUSH background;
    };

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HWND child(const wchar_t* windowClass, std::string_view text, DWORD style, int id, RECT place, HFONT font);
    HWND label(std::string_view text, int id, RECT place, HFONT font, Look look, DWORD style = 0);
    HWND pictureButton(int id, RECT place, Gdiplus::Bitmap* picture, std::string_view text);
    HFONT font(int pixelHeight, bool bold = false, bool underline = false);
    void createTitleBar(std::string_view productName);
    void createDrawArea();
    void createPlanArea();
    void createHistoryArea();
    void createPageArea();
    void raiseOverlays();
    void drawButton(const DRAWITEMSTRUCT& item);
    void fillWithBackground(HDC target, HWND control, const RECT& area);
    LRESULT colourStatic(HDC target, HWND control);
    void onClick(int id);

    MainWindowHandlers m_handlers;
    HWND m_window = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> m_captionPicture;
    std::unique_ptr<Gdiplus::Bitmap> m_closePicture;
    std::unique_ptr<Gdiplus::Bitmap> m_minimisePicture;
    std::unique_ptr<Gdiplus::Bitmap> m_statisticsPicture;
    HBITMAP m_background = nullptr;  // drawn from its picture at the window's size, which is not kept
    HBRUSH m_backgroundBrush = nullptr;
    HBRUSH m_panelBrush = nullptr;
    HBRUSH m_paperBrush = nullptr;
    HBRUSH m_columnsBrush = nullptr;
    HBRUSH m_balloonBrush = nullptr;
    std::vector<HFONT> m_fonts;
    HFONT m_linkFont = nullptr;
    std::map<HWND, Look> m_looks;
    std::map<int, Gdiplus::Bitmap*> m_buttonPictures;
    std::map<int, std::function<void()>> m_linkClicks;
    int m_nextLinkId = kFirstLink;
};

}  // namespace k3::win32
