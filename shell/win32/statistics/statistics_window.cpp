// The window computes nothing itself: the figures come from the statistics library, the draws
// from the feed, longer histories from a worker thread that posts back to the window.
#include "shell/win32/statistics/statistics_window.h"

#include "platform/replacing_file.h"
#include "platform/utf16_text.h"
#include "shell/win32/statistics/statistics_png.h"
#include "stats/csv_export.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>

namespace k3::win32 {
namespace {

const wchar_t* const kClassName = L"K3StatisticsWindow";
// The message the history worker posts when it is done, in the WM_APP range kept for a program's
// own messages.
constexpr UINT kFetchedMessage = WM_APP + 1;
// The client area's size; the constructor grows it into the outer window size.
constexpr int kClientWidth = 780;
constexpr int kClientHeight = 728;
// The main window's colours: parchment panels, dark brown headings.
constexpr COLORREF kBackgroundColour = RGB(251, 250, 246);
constexpr COLORREF kHeadingColour = RGB(58, 35, 0);
// Shown under the comparison list to explain why the two rates differ.
const char* const kDifferenceSentence =
    "计划框的历史是在已知下一期开奖号的情况下挑选预测重建的，所以它的中奖率偏高；诚实回测每期只用"
    "当时已知的开奖，更接近这个计划真实的表现。";
// Fills every figure cell of a row whose figures are missing.
const char* const kDash = "—";
// The fonts players have, then the one Wine finds on a Linux desktop.
constexpr std::array<const wchar_t*, 3> kFontFaces = {L"Microsoft YaHei", L"SimSun", L"Noto Sans CJK SC"};

// Marks the face as found and returns 0, which ends the enumeration at the first match.
int CALLBACK fontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

// Takes the first face of kFontFaces that the screen's fonts enumerate, and the last one when none
// is found. The negative height asks for the characters' height in pixels, not the cell's, so
// createFont(14, …) gives 14-pixel glyphs.
HFONT createFont(int height, int weight) {
    HDC screen = GetDC(nullptr);
    const wchar_t* face = kFontFaces.back();
    for (const wchar_t* candidate : kFontFaces) {
        LOGFONTW wanted{};
        wanted.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(wanted.lfFaceName, candidate, LF_FACESIZE);
        bool found = false;
        EnumFontFamiliesExW(screen, &wanted, &fontFound, reinterpret_cast<LPARAM>(&found), 0);
        if (found) {
            face = candidate;
            break;
        }
    }
    ReleaseDC(nullptr, screen);
    return CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// Every control is a visible child. The id travels in the HMENU argument, which for a child window
// is its control id; controls passed -1 are never looked up again.
HWND child(HWND parent, const wchar_t* className, const std::string& textUtf8, DWORD style, int id, int x, int y,
           int width, int height) {
    return CreateWindowExW(0, className, utf8ToUtf16(textUtf8).c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width,
                           height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

// The list views show all rows at once, without scroll bars or sorting, and select whole rows.
HWND listView(HWND parent, int id, std::initializer_list<const char*> headings, int x, int y, int width,
              int height) {
    HWND view = child(parent, WC_LISTVIEWW, "",
                      LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER | LVS_NOSCROLL | WS_BORDER, id, x, y, width,
                      height);
    ListView_SetExtendedListViewStyle(view, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    const int first = 160;
    // The first column keeps 160 pixels and the others share what is left, less 4 for the border.
    // The comparison list, 744 wide with 8 headings, gives (744 − 160 − 4) / 7 = 82 per column.
    // The max keeps the divisor at least 1 for a list of one heading.
    const int others = (width - first - 4) / std::max<int>(1, static_cast<int>(headings.size()) - 1);
    int column = 0;
    for (const char* heading : headings) {
        std::wstring text = utf8ToUtf16(heading);
        LVCOLUMNW entry{};
        entry.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        entry.fmt = column == 0 ? LVCFMT_LEFT : LVCFMT_CENTER;
        entry.cx = column == 0 ? first : others;
        entry.pszText = text.data();
        ListView_InsertColumn(view, column, &entry);
        ++column;
    }
    return view;
}

// A missing row can only be made through its first column; the other columns only set the text of
// rows that exist. So callers write column 0 of a row before its other cells.
void setCell(HWND view, int row, int column, const std::string& valueUtf8) {
    std::wstring value = utf8ToUtf16(valueUtf8);
    if (column == 0 && ListView_GetItemCount(view) <= row) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = value.data();
        ListView_InsertItem(view, &item);
        return;
    }
    ListView_SetItemText(view, row, column, value.data());
}

// The name goes in column 0 first so the row exists. When there are no figures, dashes replace
// every figure left from an earlier report.
void showFigures(HWND view, int row, const std::string& name, const std::optional<PlanFigures>& figures) {
    setCell(view, row, 0, name);
    if (!figures) {
        for (int column = 1; column <= 7; ++column) setCell(view, row, column, kDash);
        return;
    }
    const std::string values[] = {std::to_string(figures->total),
                                  std::to_string(figures->hits),
                                  std::to_string(figures->misses),
                                  figures->rate + "%",
                                  std::to_string(figures->longestHits),
                                  std::to_string(figures->longestMisses),
                                  streakText(figures->current, figures->currentLength)};
    for (int column = 1; column <= 7; ++column) setCell(view, row, column, values[column - 1]);
}

// Two places after the point, for example 3.456 becomes "3.46".
std::string twoDecimals(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Reads the value stored with the selected item, not its text.
int selectedData(HWND comboBox) {
    const LRESULT index = SendMessageW(comboBox, CB_GETCURSEL, 0, 0);
    return static_cast<int>(SendMessageW(comboBox, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// The combo boxes lack CBS_SORT, so items stay in the order added. Each item stores its number as
// item data for selectedData.
void addChoice(HWND comboBox, int value) {
    const std::wstring text = std::to_wstring(value);
    const LRESULT index = SendMessageW(comboBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(comboBox, CB_SETITEMDATA, static_cast<WPARAM>(index), value);
}

// A class already registered, for example by an earlier window in the same process, is left as it
// is. The window's icon is the program's icon resource 1.
void registerClass(WNDPROC procedure) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    if (GetClassInfoExW(instance, kClassName, &windowClass)) return;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
}

}  // namespace

// The class is registered before the window is made. this travels as the create parameter so
// procedure can bind the window in WM_NCCREATE. Without WS_VISIBLE, the window stays hidden until
// show.
StatisticsWindow::StatisticsWindow(StatisticsFeed& feed, HWND owner, SwitchesChanged switchesChanged)
    : m_feed(feed), m_switchesChanged(std::move(switchesChanged)) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    registerClass(&StatisticsWindow::procedure);
    m_font = createFont(14, FW_NORMAL);
    m_boldFont = createFont(14, FW_BOLD);
    m_background = CreateSolidBrush(kBackgroundColour);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, kClientWidth, kClientHeight};
    // Turns the wanted client size into the outer size that the caption and border need.
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    m_window = CreateWindowExW(0, kClassName, utf8ToUtf16("统计").c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                               frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                               GetModuleHandleW(nullptr), this);
    // The fetch posts to m_window, so it can only be made once the window exists.
    m_fetch = std::make_unique<HistoryFetch>(m_window, kFetchedMessage);
    createControls();
}

StatisticsWindow::~StatisticsWindow() {
    // The worker ends before the window it posts to.
    m_fetch.reset();
    DestroyWindow(m_window);
    // The fonts and brush are deleted only after the window and its controls are gone, since the
    // controls were drawing with them.
    DeleteObject(m_font);
    DeleteObject(m_boldFont);
    DeleteObject(m_background);
}

// From top to bottom: the draw count with the note, the comparison of the honest backtest with
// the plan box, 遗漏, the chart, then the notice switches and the exports.
void StatisticsWindow::createControls() {
    child(m_window, WC_STATICW, "统计期数", SS_LEFT, -1, 12, 14, 64, 20);
    HWND drawCount = child(m_window, WC_COMBOBOXW, "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, kDrawCountId, 80,
                           10, 80, 200);
    // The first draw count is selected at once, so wantedDraws always has a selection to read.
    for (const std::size_t count : kStatisticsDrawCounts) addChoice(drawCount, static_cast<int>(count));
    SendMessageW(drawCount, CB_SETCURSEL, 0, 0);
    child(m_window, WC_STATICW, "", SS_LEFT | SS_ENDELLIPSIS, kNoteId, 172, 14, 596, 20);

    child(m_window, WC_BUTTONW, "诚实回测与计划框", BS_GROUPBOX, -1, 8, 42, 764, 150);
    listView(m_window, kComparisonId, {"计划", "总计", "中", "挂", "中奖率", "最长连中", "最长连挂", "当前"}, 18, 64,
             744, 72);
    child(m_window, WC_STATICW, kDifferenceSentence, SS_LEFT, kDifferenceId, 18, 142, 744, 40);

    child(m_window, WC_BUTTONW, "遗漏", BS_GROUPBOX, -1, 8, 198, 764, 188);
    listView(m_window, kOmissionsId, {"号码", "当前遗漏", "最大遗漏", "平均遗漏", "出现次数"}, 18, 220, 744, 160);

    child(m_window, WC_BUTTONW, "走势", BS_GROUPBOX, -1, 8, 392, 764, 290);
    child(m_window, WC_STATICW, "遗漏号码", SS_LEFT, -1, 18, 416, 64, 20);
    HWND number = child(m_window, WC_COMBOBOXW, "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, kNumberId, 86, 412,
                        60, 200);
    // The numbers run 1 to kDieFaces. The first is selected, so the chart starts on number 1.
    for (int face = 1; face <= kDieFaces; ++face) addChoice(number, face);
    SendMessageW(number, CB_SETCURSEL, 0, 0);
    m_chart = std::make_unique<TrendChart>(m_window, kChartId, RECT{18, 442, 762, 674}, m_font);

    child(m_window, WC_BUTTONW, "新开奖提醒", BS_AUTOCHECKBOX | WS_TABSTOP, kNewDrawNoticeId, 12, 692, 110, 24);
    child(m_window, WC_BUTTONW, "计划中挂提醒", BS_AUTOCHECKBOX | WS_TABSTOP, kPlanResultNoticeId, 126, 692, 120, 24);
    child(m_window, WC_BUTTONW, "导出开奖CSV", BS_PUSHBUTTON | WS_TABSTOP, kExportHistoryId, 432, 690, 108, 28);
    child(m_window, WC_BUTTONW, "导出计划CSV", BS_PUSHBUTTON | WS_TABSTOP, kExportPlanId, 548, 690, 108, 28);
    child(m_window, WC_BUTTONW, "导出走势图", BS_PUSHBUTTON | WS_TABSTOP, kExportChartId, 664, 690, 108, 28);

    // Group boxes get the bold font and every other child the normal one. The class is checked as
    // well because BS_GROUPBOX's style bits mean something else on statics and combo boxes. FALSE
    // skips a redraw, since the window is not shown yet.
    for (HWND control = GetWindow(m_window, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        wchar_t className[32] = {};
        GetClassNameW(control, className, 32);
        const bool group = (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX &&
                           lstrcmpiW(className, WC_BUTTONW) == 0;
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(group ? m_boldFont : m_font), FALSE);
    }
}

// Each showing takes the figures again, so they follow the state as it is now.
void StatisticsWindow::show() {
    ShowWindow(m_window, IsIconic(m_window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(m_window);
    refresh();
}

int StatisticsWindow::wantedDraws() const { return selectedData(control(kDrawCountId)); }

void StatisticsWindow::setNoticeSwitches(NoticeSwitches switches) {
    // BM_SETCHECK sends no notification, so the switches are not written back.
    SendMessageW(control(kNewDrawNoticeId), BM_SETCHECK, switches.newDraw ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(control(kPlanResultNoticeId), BM_SETCHECK, switches.planSettled ? BST_CHECKED : BST_UNCHECKED, 0);
}

// There are three cases. When the main window holds enough draws, it uses them. A history fetched
// before at that count is reused. Otherwise the note says a fetch is running, and the worker is
// started. For example, 500 wanted while the main window holds 100 starts a fetch whose result
// comes back through kFetchedMessage. m_inputs is read anew every time.
void StatisticsWindow::refresh() {
    m_inputs = m_feed.inputs();
    const int wanted = wantedDraws();
    if (static_cast<std::size_t>(wanted) <= m_inputs.draws.size()) {
        compute(m_inputs.draws, {});
        return;
    }
    if (const std::vector<DrawRecord>* fetched = m_fetched.find(wanted)) {
        compute(*fetched, {});
        return;
    }
    // The figures shown stay as they are until the fetch answers; only the note changes.
    SetWindowTextW(control(kNoteId), utf8ToUtf16("正在获取最近" + std::to_string(wanted) + "期开奖数据……").c_str());
    m_fetch->start(m_feed.fetcher(), wanted);
}

// A successful history is stored even when the user has picked another count since, so choosing it
// again needs no fetch. Figures are taken only when the count is still the one chosen.
void StatisticsWindow::onFetched(const FetchedDraws& fetched) {
    if (fetched.draws.ok()) m_fetched.store(fetched.count, fetched.draws.value());
    if (fetched.count != wantedDraws()) return;
    if (fetched.draws.ok()) {
        compute(fetched.draws.value(), {});
        return;
    }
    // What the main window holds still gives figures; the note says why there are not more.
    compute(m_inputs.draws,
            "获取最近" + std::to_string(fetched.count) + "期开奖数据失败：" + fetched.draws.error() + "。");
}

// While a fetch runs, nothing is refreshed; its figures are taken when the worker's message
// arrives.
void StatisticsWindow::onNewDraw(const DrawRecord& draw) {
    m_fetched.addNewest(draw);
    if (isVisible() && !isFetching()) refresh();
}

void StatisticsWindow::compute(const std::vector<DrawRecord>& draws, const std::string& prefix) {
    // The draws are kept so the history export writes exactly the draws the figures were taken
    // over.
    m_draws = draws;
    m_report = computeStatistics(
        {m_draws, static_cast<std::size_t>(wantedDraws()), m_inputs.spec, m_inputs.periods, m_inputs.boxPlan});
    // The prefix, empty or the reason a fetch failed, goes before the report's own note.
    SetWindowTextW(control(kNoteId), utf8ToUtf16(prefix + windowNote(m_report->window)).c_str());
    showReport();
}

void StatisticsWindow::showReport() {
    const StatisticsReport& report = *m_report;
    HWND comparison = control(kComparisonId);
    showFigures(comparison, 0, "诚实回测（" + std::to_string(report.window.draws.size()) + "期）", report.honest);
    showFigures(comparison, 1, "计划框", report.box);
    HWND omissions = control(kOmissionsId);
    for (const NumberOmission& omission : report.omissions) {
        // Number 1 goes in row 0. On the first report, setCell's insert on column 0 creates the
        // rows.
        const int row = omission.number - 1;
        setCell(omissions, row, 0, std::to_string(omission.number));
        setCell(omissions, row, 1, std::to_string(omission.current));
        setCell(omissions, row, 2, std::to_string(omission.longest));
        setCell(omissions, row, 3, twoDecimals(omission.average));
        setCell(omissions, row, 4, std::to_string(omission.appearances));
    }
    showChart();
}

void StatisticsWindow::showChart() {
    // Before the first report there is nothing to chart, so a change of number in the combo box
    // does nothing.
    if (!m_report) return;
    const int number = selectedData(control(kNumberId));
    // omissionSeries holds one series per number, indexed from 0, so number n reads entry n − 1.
    m_chart->show({m_report->sums, m_report->omissionSeries[static_cast<std::size_t>(number - 1)], number});
}

bool StatisticsWindow::exportHistoryCsv(const std::filesystem::path& path) const {
    return replaceFileContent(path, historyCsv(m_draws));
}

bool StatisticsWindow::exportPlanCsv(const std::filesystem::path& path) const {
    return replaceFileContent(path, planCsv(m_inputs.boxPlan));
}

bool StatisticsWindow::exportChartPng(const std::filesystem::path& path) const {
    // The bitmap is deleted whether or not it encoded, and the file is written only when there are
    // PNG bytes.
    HBITMAP bitmap = m_chart->render();
    const std::optional<std::string> bytes = pngBytes(bitmap);
    DeleteObject(bitmap);
    return bytes && replaceFileContent(path, *bytes);
}

void StatisticsWindow::saveWithDialog(const char* caption, const char* fileName, const wchar_t* filter,
                                      const wchar_t* extension,
                                      bool (StatisticsWindow::*save)(const std::filesystem::path&) const) {
    std::wstring file = utf8ToUtf16(fileName);
    // The name buffer holds 32768 wide characters, so long paths fit. It starts with the suggested
    // file name.
    file.resize(32768, L'\0');
    const std::wstring title = utf8ToUtf16(caption);
    const std::wstring folder = std::filesystem::current_path().wstring();
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_window;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension;
    // OFN_NOCHANGEDIR keeps the process's current directory, which is also the dialog's starting
    // folder.
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_NOCHANGEDIR;
    // Cancelling the dialog writes nothing and shows nothing.
    if (!GetSaveFileNameW(&dialog)) return;
    // c_str stops at the first null character, so the padding after the chosen path is dropped.
    const std::filesystem::path path(file.c_str());
    if (!(this->*save)(path)) {
        const std::wstring text = utf8ToUtf16("无法保存到 ") + path.wstring();
        MessageBoxW(m_window, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
    }
}

// The combo boxes act only when the selection changes. Either check box reports both switches
// together, as they stand now.
void StatisticsWindow::onCommand(int id, int code) {
    switch (id) {
    case kDrawCountId:
        if (code == CBN_SELCHANGE) refresh();
        break;
    case kNumberId:
        if (code == CBN_SELCHANGE) showChart();
        break;
    case kNewDrawNoticeId:
    case kPlanResultNoticeId:
        if (code == BN_CLICKED && m_switchesChanged) {
            m_switchesChanged({SendMessageW(control(kNewDrawNoticeId), BM_GETCHECK, 0, 0) == BST_CHECKED,
                               SendMessageW(control(kPlanResultNoticeId), BM_GETCHECK, 0, 0) == BST_CHECKED});
        }
        break;
    case kExportHistoryId:
        saveWithDialog("导出开奖记录", "开奖记录.csv", L"CSV 文件 (*.csv)\0*.csv\0", L"csv",
                       &StatisticsWindow::exportHistoryCsv);
        break;
    case kExportPlanId:
        saveWithDialog("导出计划", "计划记录.csv", L"CSV 文件 (*.csv)\0*.csv\0", L"csv",
                       &StatisticsWindow::exportPlanCsv);
        break;
    case kExportChartId:
        saveWithDialog("导出走势图", "走势图.png", L"PNG 图片 (*.png)\0*.png\0", L"png",
                       &StatisticsWindow::exportChartPng);
        break;
    default:
        break;
    }
}

LRESULT StatisticsWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case kFetchedMessage:
        // take returns none for a message from a fetch given up since, so only the latest fetch
        // reaches onFetched.
        if (const std::optional<FetchedDraws> fetched = m_fetch->take(wParam)) onFetched(*fetched);
        return 0;
    case WM_ERASEBKGND: {
        RECT area{};
        GetClientRect(m_window, &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, m_background);
        // Returning 1 tells the system the background is painted.
        return 1;
    }
    // Controls that ask through these messages draw with the heading colour on the parchment
    // colour. The brush returned paints the rest of their background.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        const auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, kHeadingColour);
        SetBkColor(dc, kBackgroundColour);
        return reinterpret_cast<LRESULT>(m_background);
    }
    case WM_CLOSE:
        // Closing hides the window; it keeps its choices and histories for the next opening.
        ShowWindow(m_window, SW_HIDE);
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

LRESULT CALLBACK StatisticsWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the earliest message that carries the create parameter. Setting m_window here
    // lets onMessage use it for messages sent before CreateWindowExW returns.
    if (message == WM_NCCREATE) {
        auto* created = static_cast<StatisticsWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<StatisticsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE find no object and get the default handling.
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    return self->onMessage(message, wParam, lParam);
}

}  // namespace k3::win32
