// The trend chart of the statistics window: the sum (和值) of each draw and the omission of one
// chosen number over the same draws, oldest at the left, drawn with GDI on the screen and into
// the bitmap that the PNG export saves.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace k3::win32 {

struct TrendSeries {
    std::vector<int> sums;      // oldest first
    std::vector<int> omission;  // of number, oldest first
    int number = 1;
};

// Paints the whole chart into area of dc with font for its texts.
void drawTrendChart(HDC dc, const RECT& area, const TrendSeries& series, HFONT font);

class TrendChart {
public:
    // A child window of parent with the control id id.
    TrendChart(HWND parent, int id, const RECT& bounds, HFONT font);
    TrendChart(const TrendChart&) = delete;
    TrendChart& operator=(const TrendChart&) = delete;

    HWND handle() const { return m_window; }
    void show(TrendSeries series);
    const TrendSeries& series() const { return m_series; }
    // The chart as it shows on the screen, at its size; the caller deletes it.
    HBITMAP render() const;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint() const;

    HWND m_window = nullptr;
    HFONT m_font;
    TrendSeries m_series;
};

}  // namespace k3::win32
