// Plain GDI: two polylines over their own axes, the sums on the left scale (3 to 18), the
// omission on the right one, a legend above.
#include "shell/win32/statistics/statistics_chart.h"

#include "platform/utf16_text.h"

#include <algorithm>

namespace k3::win32 {
namespace {

// The sum scale is fixed at 3 to 18 whatever the data. Grid lines and labels fall every 3 from 3:
// 3, 6, 9, 12, 15, 18.
constexpr int kLowestSum = 3;
constexpr int kHighestSum = 18;
constexpr COLORREF kSumColour = RGB(176, 28, 28);
constexpr COLORREF kOmissionColour = RGB(22, 48, 96);
constexpr COLORREF kAxisColour = RGB(120, 110, 90);
constexpr COLORREF kGridColour = RGB(234, 223, 196);
constexpr COLORREF kTextColour = RGB(58, 35, 0);
// Margins in pixels inside the drawing area. Left and right leave room for the two scales' labels;
// bottom leaves room for the draw numbers and the caption under them.
constexpr int kLeft = 48;
constexpr int kRight = 48;
constexpr int kTop = 34;
constexpr int kBottom = 44;
const wchar_t* const kClassName = L"K3TrendChart";

// Maps a value to a y pixel, with low at bottom and high at top; max(1, …) keeps MulDiv from
// dividing by zero. With top 34 and bottom 256 on the sum scale, 18 gives 256 − MulDiv(15, 222,
// 15) = 34, and 3 gives 256.
struct Scale {
    int low;
    int high;
    int top;
    int bottom;

    int y(int value) const { return bottom - MulDiv(value - low, bottom - top, std::max(1, high - low)); }
};

void text(HDC dc, int x, int y, const std::wstring& value, UINT align) {
    SetTextAlign(dc, align);
    TextOutW(dc, x, y, value.c_str(), static_cast<int>(value.size()));
}

void line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// Point i is placed at left + MulDiv(i, right − left, count − 1), so the points share the count
// slots used for the labels: with count 10 over 400 pixels, point 3 sits at left + 133. An empty
// series draws nothing.
void polyline(HDC dc, const std::vector<int>& values, const Scale& scale, int left, int right, int count,
              COLORREF colour) {
    if (values.empty()) return;
    std::vector<POINT> points;
    points.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int x = left + MulDiv(static_cast<int>(i), right - left, std::max(1, count - 1));
        points.push_back(POINT{x, scale.y(values[i])});
    }
    HPEN pen = CreatePen(PS_SOLID, 2, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    Polyline(dc, points.data(), static_cast<int>(points.size()));
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A 24-pixel stroke at y + 8, about the middle of a line of text, then the name 30 pixels to its
// right.
void legend(HDC dc, int x, int y, COLORREF colour, const std::wstring& name) {
    HPEN pen = CreatePen(PS_SOLID, 2, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    line(dc, x, y + 8, x + 24, y + 8);
    SelectObject(dc, old);
    DeleteObject(pen);
    text(dc, x + 30, y, name, TA_LEFT | TA_TOP);
}

}  // namespace

// Fills the whole area first, so callers need not erase it. The font is selected for all the text
// and restored at the end, and each pen made here is selected out before it is deleted.
void drawTrendChart(HDC dc, const RECT& area, const TrendSeries& series, HFONT font) {
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &area, white);
    DeleteObject(white);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kTextColour);

    const int left = area.left + kLeft;
    const int right = area.right - kRight;
    const int top = area.top + kTop;
    const int bottom = area.bottom - kBottom;
    // count is at least 2, so the count − 1 divisor of the x positions is never zero. It follows
    // the sums, and the omission line is spread over the same slots.
    const int count = std::max(2, static_cast<int>(series.sums.size()));
    const int highest = series.omission.empty() ? 0 : *std::max_element(series.omission.begin(), series.omission.end());
    const Scale sums{kLowestSum, kHighestSum, top, bottom};
    // The omission scale runs from 0 to one above the largest omission, and at least to 5: highest
    // 12 gives 0 to 13, while an empty series gives 0 to 5.
    const Scale omission{0, std::max(highest + 1, 5), top, bottom};

    HPEN grid = CreatePen(PS_SOLID, 1, kGridColour);
    HGDIOBJ oldPen = SelectObject(dc, grid);
    // The grid lines are drawn with the grid pen before the axis pen replaces it.
    for (int value = kLowestSum; value <= kHighestSum; value += 3) line(dc, left, sums.y(value), right, sums.y(value));
    HPEN axis = CreatePen(PS_SOLID, 1, kAxisColour);
    SelectObject(dc, axis);
    line(dc, left, top, left, bottom);
    line(dc, right, top, right, bottom);
    line(dc, left, bottom, right, bottom);
    SelectObject(dc, oldPen);
    DeleteObject(grid);
    DeleteObject(axis);

    for (int value = kLowestSum; value <= kHighestSum; value += 3)
        text(dc, left - 6, sums.y(value) - 8, std::to_wstring(value), TA_RIGHT | TA_TOP);
    // About five labels on the right scale: high 13 gives step (13 + 4) / 5 = 3, so labels 0, 3,
    // 6, 9, 12.
    const int omissionStep = std::max(1, (omission.high + 4) / 5);
    for (int value = 0; value <= omission.high; value += omissionStep)
        text(dc, right + 6, omission.y(value) - 8, std::to_wstring(value), TA_LEFT | TA_TOP);
    // At most about ten draw numbers along the bottom: count 25 gives step (25 + 9) / 10 = 3, so
    // labels 1, 4, …, 25.
    const int drawStep = std::max(1, (count + 9) / 10);
    for (int draw = 1; draw <= count; draw += drawStep) {
        // The same x formula as polyline, so each number sits under its point.
        const int x = left + MulDiv(draw - 1, right - left, count - 1);
        text(dc, x, bottom + 4, std::to_wstring(draw), TA_CENTER | TA_TOP);
    }
    text(dc, (left + right) / 2, bottom + 22, utf8ToUtf16("期（左旧右新）"), TA_CENTER | TA_TOP);
    text(dc, area.left + 6, area.top + 6, utf8ToUtf16("和值"), TA_LEFT | TA_TOP);
    text(dc, area.right - 6, area.top + 6, utf8ToUtf16("遗漏"), TA_RIGHT | TA_TOP);
    legend(dc, (left + right) / 2 - 150, area.top + 6, kSumColour, utf8ToUtf16("和值"));
    legend(dc, (left + right) / 2 + 10, area.top + 6, kOmissionColour,
           utf8ToUtf16("号码" + std::to_string(series.number) + "遗漏"));

    // The lines come last so they lie over the grid, the axes and the labels.
    polyline(dc, series.sums, sums, left, right, count, kSumColour);
    polyline(dc, series.omission, omission, left, right, count, kOmissionColour);
    SelectObject(dc, oldFont);
}

// The class is registered on first use with procedure as its procedure. this goes in as the
// creation parameter, which procedure stores at WM_NCCREATE, so the object must stay at this
// address while the window lives.
TrendChart::TrendChart(HWND parent, int id, const RECT& bounds, HFONT font) : m_font(font) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    if (!GetClassInfoExW(instance, kClassName, &windowClass)) {
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &TrendChart::procedure;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        RegisterClassExW(&windowClass);
    }
    m_window = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, bounds.left, bounds.top,
                               bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
}

// Invalidating without an erase only asks for a WM_PAINT, which redraws the whole chart from the
// new m_series.
void TrendChart::show(TrendSeries series) {
    m_series = std::move(series);
    InvalidateRect(m_window, nullptr, FALSE);
}

// Draws the chart off screen into a new bitmap at the client size; the caller owns the bitmap and
// must delete it.
HBITMAP TrendChart::render() const {
    RECT area{};
    GetClientRect(m_window, &area);
    HDC screen = GetDC(m_window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, area.right, area.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    drawTrendChart(memory, area, m_series, m_font);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(m_window, screen);
    return bitmap;
}

// The finished bitmap reaches the screen in one BitBlt and is deleted right after, so nothing is
// kept between paints.
void TrendChart::paint() const {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_window, &paint);
    HBITMAP bitmap = render();
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT area{};
    GetClientRect(m_window, &area);
    BitBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    EndPaint(m_window, &paint);
}

LRESULT CALLBACK TrendChart::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE comes before the other creation messages, so storing the pointer here lets them
    // find the chart. Any message before it goes to DefWindowProcW.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    const auto* chart = reinterpret_cast<const TrendChart*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (chart) {
        if (message == WM_PAINT) {
            chart->paint();
            return 0;
        }
        // The whole chart is painted each time, so the background needs no erasing.
        if (message == WM_ERASEBKGND) return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace k3::win32
