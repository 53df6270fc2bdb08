// The main window's controls, placed at fixed positions over the background picture.
#include "shell/win32/main_window.h"

#include "platform/utf16_text.h"
#include "shell/win32/png_image.h"
#include "shell/win32/program_window_class.h"
#include "shell/win32/resource_ids.h"
#include "shell/win32/ui_font.h"
#include "shell/win32/ui_scale.h"
#include "shell/win32/wide_text.h"

#include <commctrl.h>
#include <objidl.h>
#include <gdiplus.h>

#include <utility>

namespace k3::win32 {

namespace {

// Sizes and positions here are layout units, and they pass through scaled() before they reach
// Win32.
constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kTitleBarHeight = 33;
// The two timer ids let WM_TIMER tell the countdown from the copy balloon.
constexpr UINT_PTR kCountdownTimer = 1;
constexpr UINT_PTR kBalloonTimer = 2;
constexpr UINT kBalloonMilliseconds = 2000;

constexpr COLORREF kLabelText = RGB(0xf0, 0xe4, 0xc8);
constexpr COLORREF kGoldText = RGB(0xde, 0xb2, 0x56);
constexpr COLORREF kNumberText = RGB(0xb0, 0x1c, 0x1c);
constexpr COLORREF kDarkText = RGB(0x1b, 0x1b, 0x1b);
constexpr COLORREF kCaptionText = RGB(0x3a, 0x23, 0x00);
constexpr COLORREF kPaper = RGB(0xfb, 0xfa, 0xf6);

// Turns a width and height into a RECT: at(916, 0, 28, 33) gives {916, 0, 944, 33}.
RECT at(int left, int top, int width, int height) { return RECT{left, top, left + width, top + height}; }

// For a child window the HMENU argument carries the control identifier, which GetDlgItem later
// finds.
HMENU controlMenu(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

// The plan box refuses typing (it is read-only), copies on Ctrl+X and has no context menu.
LRESULT CALLBACK planBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    // Ctrl+X arrives as character 0x18; like WM_CUT it is turned into WM_COPY, so the read-only
    // text is copied and never removed.
    constexpr WPARAM kCtrlX = 0x18;
    switch (message) {
    case WM_CUT:
        SendMessageW(box, WM_COPY, 0, 0);
        return 0;
    case WM_CHAR:
        if (wParam == kCtrlX) {
            SendMessageW(box, WM_COPY, 0, 0);
            return 0;
        }
        break;
    // Both messages are swallowed so that no context menu appears.
    case WM_CONTEXTMENU:
    case WM_RBUTTONUP:
        return 0;
    default:
        break;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

// TTF_IDISHWND makes uId the control's handle, and TTF_SUBCLASS lets the tooltip watch the
// control's mouse messages itself.
void addTooltip(HWND owner, HWND control, std::string_view text) {
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
    std::wstring wide = utf8ToUtf16(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = wide.data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

// The button pictures are owned by these members; pictureButton stores only their raw pointers, so
// the pictures must live as long as the window.
MainWindow::MainWindow(std::string_view productName, MainWindowHandlers handlers)
    : m_handlers(std::move(handlers)),
      m_captionPicture(loadPngResource(K3_IMAGE_BUTTON_CAPTION)),
      m_closePicture(loadPngResource(K3_IMAGE_BUTTON_CLOSE)),
      m_minimisePicture(loadPngResource(K3_IMAGE_BUTTON_MINIMISE)),
      m_statisticsPicture(loadPngResource(K3_IMAGE_BUTTON_STATISTICS)) {
    registerProgramWindowClass(kMainWindowClass);
    m_window = CreateWindowExW(0, kMainWindowClass, utf8ToUtf16(productName).c_str(),
                               WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX, scaled(50), scaled(50),
                               scaled(kWidth), scaled(kHeight), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // windowProcedure finds the object through this pointer, so it is stored before the procedure
    // is swapped in. Messages sent while CreateWindowExW runs never reach handleMessage.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MainWindow::windowProcedure));
    // The background is scaled to the whole window and drawn through a pattern brush, which is why
    // colourStatic and fillWithBackground shift its origin. Without the picture, a solid colour is
    // used instead.
    if (const std::unique_ptr<Gdiplus::Bitmap> backgroundPicture = loadPngResource(K3_IMAGE_BACKGROUND)) {
        m_background = scaledBitmap(*backgroundPicture, scaled(kWidth), scaled(kHeight));
        m_backgroundBrush = CreatePatternBrush(m_background);
    } else {
        m_backgroundBrush = CreateSolidBrush(RGB(0x0a, 0x16, 0x34));
    }
    m_panelBrush = CreateSolidBrush(RGB(10, 22, 52));
    m_paperBrush = CreateSolidBrush(kPaper);
    m_columnsBrush = CreateSolidBrush(RGB(0xe9, 0xdc, 0xb8));
    m_balloonBrush = CreateSolidBrush(RGB(0xff, 0xfb, 0xe6));
    // Every link label shares this one underlined font.
    m_linkFont = font(12, false, true);
    createTitleBar(productName);
    createDrawArea();
    createPlanArea();
    createHistoryArea();
    createPageArea();
    // raiseOverlays looks controls up by id, so it runs after all the areas are made.
    raiseOverlays();
}

// Clearing the user data first sends the messages DestroyWindow raises to DefWindowProc, so no
// quit is posted and the half-destroyed object is not touched. When the window is already gone,
// WM_NCDESTROY has nulled m_window. Fonts and brushes are deleted only after the controls that
// used them.
MainWindow::~MainWindow() {
    if (m_window) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    for (HFONT owned : m_fonts) DeleteObject(owned);
    for (HBRUSH brush : {m_backgroundBrush, m_panelBrush, m_paperBrush, m_columnsBrush, m_balloonBrush})
        DeleteObject(brush);
    if (m_background) DeleteObject(m_background);
}

// Each call makes a new font, which m_fonts owns until the destructor. Equal sizes are not shared:
// every picture button gets its own 13-pixel bold font.
HFONT MainWindow::font(int pixelHeight, bool bold, bool underline) {
    m_fonts.push_back(makeFont(FontLook{scaled(pixelHeight), bold, underline}));
    return m_fonts.back();
}

// Width and height come from the unscaled rectangle, and each value is scaled on its own. FALSE in
// WM_SETFONT skips a redraw, since the control has not been painted yet.
HWND MainWindow::child(const wchar_t* windowClass, std::string_view text, DWORD style, int id, RECT place, HFONT withFont) {
    HWND made = CreateWindowExW(0, windowClass, utf8ToUtf16(text).c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                                scaled(place.left), scaled(place.top), scaled(place.right - place.left),
                                scaled(place.bottom - place.top), m_window, controlMenu(id), GetModuleHandleW(nullptr),
                                nullptr);
    SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(withFont), FALSE);
    return made;
}

// The look recorded here is what colourStatic answers WM_CTLCOLORSTATIC with. SS_NOPREFIX shows an
// ampersand as it is.
HWND MainWindow::label(std::string_view text, int id, RECT place, HFONT withFont, Look look, DWORD style) {
    HWND made = child(L"STATIC", text, style | SS_NOPREFIX, id, place, withFont);
    m_looks[made] = look;
    return made;
}

// BS_OWNERDRAW leaves the painting to drawButton through WM_DRAWITEM. An entry in m_buttonPictures
// also gives the button the hand cursor.
HWND MainWindow::pictureButton(int id, RECT place, Gdiplus::Bitmap* picture, std::string_view text) {
    HWND made = child(L"BUTTON", text, BS_OWNERDRAW, id, place, font(13, true));
    m_buttonPictures[id] = picture;
    return made;
}

void MainWindow::createTitleBar(std::string_view productName) {
    const Look title{kLabelText, m_backgroundBrush};
    label(productName, kTitleLabel, at(9, 4, 806, 24), font(15), title);
    addTooltip(m_window, pictureButton(kStatisticsButton, at(916, 0, 28, 33), m_statisticsPicture.get(), ""), "统计");
    pictureButton(kMinimiseButton, at(944, 0, 28, 33), m_minimisePicture.get(), "");
    pictureButton(kCloseButton, at(972, 0, 28, 33), m_closePicture.get(), "");
}

void MainWindow::createDrawArea() {
    const Look plain{kLabelText, m_backgroundBrush};
    const Look gold{kGoldText, m_backgroundBrush};
    label("实时开奖", kDrawHeading, at(7, 37, 83, 32), font(18, true), gold);
    label("当前期号:00000000-00", kCurrentPeriodLabel, at(14, 108, 154, 16), font(12), plain);
    HFONT numbers = font(22, true);
    // The five number labels stand 60 units apart, with left edges at 193, 253, 313, 373 and 433.
    for (int i = 0; i < 5; ++i)
        label("0", kNumberLabel1 + i, at(193 + 60 * i, 99, 27, 28), numbers, Look{kNumberText, m_backgroundBrush}, SS_CENTER);
    // The blank panels hide the separators of the numbers (labels 2 and 4).
    label("", kBlankPanel2, at(240, 80, 54, 64), numbers, plain);
    label("", kBlankPanel3, at(354, 80, 58, 64), numbers, plain);
    label("开奖剩余时间：", kCountdownCaption, at(50, 170, 115, 16), font(13), plain);
    label("00：00：00", kDrawTimeLabel, at(184, 166, 152, 24), font(18, true), gold);
}

void MainWindow::createPlanArea() {
    HWND plan = child(L"EDIT", "", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER, kPlanBox,
                      at(5, 222, 530, 396), font(13));
    // A limit of zero lifts the edit control's default text limit, so a long plan is not cut
    // short.
    SendMessageW(plan, EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(plan, planBoxProcedure, 1, 0);
    m_looks[plan] = Look{kDarkText, m_paperBrush};

    // The formula-period panel lies over the top right corner of the plan box.
    const Look onPanel{kLabelText, m_panelBrush};
    // The panel's controls are placed by offsets from the panel's corner at (332, 222).
    label("", kPeriodsPanel, at(332, 222, 186, 32), font(12), onPanel);
    label("公式期数设置", kPeriodsCaption, at(332 + 12, 222 + 4 + 4, 77, 20), font(12), onPanel);
    HWND periods = child(WC_COMBOBOXW, "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, kFormulaPeriodsBox,
                         at(332 + 89, 222 + 5, 40, 120), font(12));
    for (const wchar_t* item : {L"1", L"2", L"3"})
        SendMessageW(periods, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    pictureButton(kSwitchPeriodsButton, at(332 + 128, 222, 57, 31), m_captionPicture.get(), "切换");

    // The bet-count panel stays hidden: this build's product is not sold by bet count.
    HWND betPanel = label("", kBetPanel, at(5, 272, 531, 60), font(12), Look{kDarkText, m_paperBrush});
    // The hidden controls still exist, so their ids can be looked up.
    ShowWindow(betPanel, SW_HIDE);
    HWND betCount = child(L"EDIT", "25", ES_NUMBER | WS_BORDER, kBetCountEdit, at(5 + 392, 272 + 23, 32, 19), font(12));
    ShowWindow(betCount, SW_HIDE);

    pictureButton(kClearPlanButton, at(176, 621, 146, 34), m_captionPicture.get(), "清理计划并重新获取");
    pictureButton(kCopyButton, at(457, 622, 57, 31), m_captionPicture.get(), "复制");
    HWND balloon = label("", kCopyBalloon, at(355, 628, 100, 24), font(12), Look{kCaptionText, m_balloonBrush},
                         SS_CENTER | SS_CENTERIMAGE | WS_BORDER);
    // The balloon stays hidden until showCopyBalloon shows it.
    ShowWindow(balloon, SW_HIDE);
}

void MainWindow::createHistoryArea() {
    label("历史开奖", kHistoryHeading, at(546, 37, 182, 32), font(18, true), Look{kGoldText, m_backgroundBrush});
    label("     开奖期号        开奖号", kHistoryColumns, at(546, 69, 180, 25), font(12), Look{kCaptionText, m_columnsBrush},
          SS_CENTERIMAGE);
    HWND history = child(WC_LISTVIEWW, "", LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER,
                         kHistoryList, at(546, 93, 180, 562), font(12));
    // Double buffering keeps rows from flickering while the list is refilled.
    SendMessageW(history, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    SendMessageW(history, LVM_SETBKCOLOR, 0, kPaper);
    SendMessageW(history, LVM_SETTEXTBKCOLOR, 0, kPaper);
    SendMessageW(history, LVM_SETTEXTCOLOR, 0, kDarkText);
    const struct {
        const wchar_t* heading;
        int width;
    } columns[] = {{L"开奖期号", 100}, {L"开奖号", 62}};
    // The loop bound of 2 matches the two entries in columns.
    for (int i = 0; i < 2; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<wchar_t*>(columns[i].heading);
        column.cx = scaled(columns[i].width);
        SendMessageW(history, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
}

void MainWindow::createPageArea() {
    // This blank label only marks the place; the client hands it to the HTML view as the page
    // area.
    label("", kPageArea, at(736, 42, 259, 613), font(12), Look{kDarkText, m_paperBrush});
    // Only the template's size is used: addLink reads it back for each link it makes.
    HWND linkTemplate = label("", kLinkTemplate, at(6, 674, 96, 20), m_linkFont, Look{kGoldText, m_backgroundBrush});
    ShowWindow(linkTemplate, SW_HIDE);
}

// Overlapping siblings are drawn in their z-order: the panels go over what they cover, their
// own controls over them.
void MainWindow::raiseOverlays() {
    // Each control is raised to the top in list order, so a later one ends above an earlier one,
    // and the copy balloon ends topmost.
    for (ControlId id : {kBlankPanel2, kBlankPanel3, kPeriodsPanel, kPeriodsCaption, kFormulaPeriodsBox,
                         kSwitchPeriodsButton, kCopyBalloon})
        SetWindowPos(control(id), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// GetDlgItem returns null for an id no control has.
HWND MainWindow::control(ControlId id) const { return GetDlgItem(m_window, id); }

void MainWindow::setTitleText(std::string_view text) { setWindowText(control(kTitleLabel), text); }

// Zero or less stops the countdown. Calling SetTimer again with the same id replaces the interval.
void MainWindow::setCountdownInterval(int milliseconds) {
    if (milliseconds <= 0) {
        KillTimer(m_window, kCountdownTimer);
        return;
    }
    SetTimer(m_window, kCountdownTimer, static_cast<UINT>(milliseconds), nullptr);
}

// Each copy restarts the two-second timer, so the balloon stays until two seconds after the last
// copy.
void MainWindow::showCopyBalloon(std::string_view text) {
    HWND balloon = control(kCopyBalloon);
    setWindowText(balloon, text);
    ShowWindow(balloon, SW_SHOWNOACTIVATE);
    SetTimer(m_window, kBalloonTimer, kBalloonMilliseconds, nullptr);
}

// GetWindowRect gives the template's size in pixels, and unscaled() turns it back into layout
// units because label() scales again. SS_NOTIFY makes the static control report clicks as
// STN_CLICKED.
void MainWindow::addLink(std::string_view caption, int left, int top, std::function<void()> onClick) {
    RECT templatePlace{};
    GetWindowRect(control(kLinkTemplate), &templatePlace);
    const int width = unscaled(templatePlace.right - templatePlace.left);
    const int height = unscaled(templatePlace.bottom - templatePlace.top);
    const int id = m_nextLinkId++;
    label(caption, id, at(left, top, width, height), m_linkFont, Look{kGoldText, m_backgroundBrush}, SS_NOTIFY);
    m_linkClicks[id] = std::move(onClick);
}

void MainWindow::show() {
    ShowWindow(m_window, SW_SHOW);
    UpdateWindow(m_window);
    SetForegroundWindow(m_window);
}

// Until the constructor stores the pointer, and after the destructor clears it, messages go
// straight to DefWindowProc.
LRESULT CALLBACK MainWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    return self->handleMessage(message, wParam, lParam);
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // WM_PAINT fills the whole client area anyway, so skipping the erase avoids a second fill and
    // flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC target = BeginPaint(m_window, &paint);
        RECT whole{};
        GetClientRect(m_window, &whole);
        FillRect(target, &whole, m_backgroundBrush);
        EndPaint(m_window, &paint);
        return 0;
    }
    case WM_NCHITTEST: {
        // Casting through short keeps the sign of coordinates on monitors left of or above the
        // primary one.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ScreenToClient(m_window, &point);
        // The title area moves the window.
        if (point.y >= 0 && point.y < scaled(kTitleBarHeight)) return HTCAPTION;
        return HTCLIENT;
    }
    case WM_CTLCOLORSTATIC:
        return colourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM:
        drawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_SETCURSOR: {
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
        if (id >= kFirstLink || m_buttonPictures.count(id) > 0) {
            SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // IDC_HAND
            return TRUE;
        }
        break;
    }
    case WM_COMMAND:
        // Buttons' BN_CLICKED and the links' STN_CLICKED are both code 0.
        if (lParam != 0 && HIWORD(wParam) == 0) onClick(LOWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kCountdownTimer && m_handlers.countdownTick) m_handlers.countdownTick();
        // The balloon timer fires once: it is killed on its first tick.
        if (wParam == kBalloonTimer) {
            KillTimer(m_window, kBalloonTimer);
            ShowWindow(control(kCopyBalloon), SW_HIDE);
        }
        return 0;
    case WM_CLOSE:
        // The closing handler runs while the controls still exist, before DestroyWindow.
        if (m_handlers.closing) m_handlers.closing();
        DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        // The quit message makes GetMessageW in the message loop return 0.
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        // WM_NCDESTROY is the last message the window gets; clearing the handle stops the
        // destructor from destroying it twice.
        m_window = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void MainWindow::onClick(int id) {
    switch (id) {
    case kCopyButton:
        if (m_handlers.copyPlan) m_handlers.copyPlan();
        return;
    case kSwitchPeriodsButton:
        if (m_handlers.switchFormulaPeriods) m_handlers.switchFormulaPeriods();
        return;
    case kClearPlanButton:
        if (m_handlers.clearPlan) m_handlers.clearPlan();
        return;
    case kStatisticsButton:
        if (m_handlers.statistics) m_handlers.statistics();
        return;
    case kMinimiseButton:
        ShowWindow(m_window, SW_MINIMIZE);
        return;
    case kCloseButton:
        PostMessageW(m_window, WM_CLOSE, 0, 0);
        return;
    default:
        break;
    }
    // Links are looked up only after the fixed buttons; an id matching neither does nothing.
    if (auto link = m_linkClicks.find(id); link != m_linkClicks.end()) link->second();
}

// The background picture continues under a control as if the control were not there.
void MainWindow::fillWithBackground(HDC target, HWND control, const RECT& area) {
    // The control's rectangle is mapped into the main window's client coordinates, and the brush
    // origin is moved by minus its corner. For a button at (916, 0) the origin is (-916, 0), so
    // the button's pixel (0, 0) takes the picture's pixel (916, 0).
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, m_window, reinterpret_cast<POINT*>(&place), 2);
    SetBrushOrgEx(target, -place.left, -place.top, nullptr);
    FillRect(target, &area, m_backgroundBrush);
}

// The returned brush paints the static control's background. Controls with no recorded look get
// the default colours. TRANSPARENT stops the text from drawing its own background box. Only the
// background pattern brush needs its origin shifted; solid brushes look the same at any origin.
LRESULT MainWindow::colourStatic(HDC target, HWND control) {
    const auto look = m_looks.find(control);
    if (look == m_looks.end()) return DefWindowProcW(m_window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(target),
                                                     reinterpret_cast<LPARAM>(control));
    SetTextColor(target, look->second.text);
    SetBkMode(target, TRANSPARENT);
    if (look->second.background == m_backgroundBrush) {
        RECT place{};
        GetWindowRect(control, &place);
        MapWindowPoints(HWND_DESKTOP, m_window, reinterpret_cast<POINT*>(&place), 2);
        SetBrushOrgEx(target, -place.left, -place.top, nullptr);
    }
    return reinterpret_cast<LRESULT>(look->second.background);
}

// A button is drawn as background, then picture, then caption, and its text is read into 64
// characters. A pressed caption moves down by two scaled units, while a pressed button with no
// caption is inverted instead.
void MainWindow::drawButton(const DRAWITEMSTRUCT& item) {
    const RECT area = item.rcItem;
    fillWithBackground(item.hDC, item.hwndItem, area);
    const auto picture = m_buttonPictures.find(static_cast<int>(item.CtlID));
    if (picture != m_buttonPictures.end() && picture->second) drawPicture(item.hDC, *picture->second, area);
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    wchar_t text[64] = {};
    GetWindowTextW(item.hwndItem, text, 64);
    if (text[0] != L'\0') {
        RECT textArea = area;
        if (pressed) OffsetRect(&textArea, 0, scaled(2));
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, kCaptionText);
        DrawTextW(item.hDC, text, -1, &textArea, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else if (pressed) {
        InvertRect(item.hDC, &area);
    }
}

}  // namespace k3::win32
