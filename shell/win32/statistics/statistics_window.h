// The statistics window ("统计"): the honest backtest beside the plan box's own figures, the runs
// of hits and misses, 遗漏 of each number, the trend chart over the last N draws, the exports and
// the notice switches — the window system's controls at fixed places, as the main window lays
// out its own.
#pragma once

#include "shell/core/fetched_histories.h"
#include "shell/core/statistics_feed.h"
#include "shell/win32/statistics/statistics_chart.h"
#include "shell/win32/statistics/statistics_history_fetch.h"
#include "stats/draw_notices.h"
#include "stats/statistics_report.h"

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace k3::win32 {

// The controls' ids, by which tests and the window itself find them.
enum StatisticsControl : int {
    kDrawCountId = 101,  // combo box: 50, 100, 200, 500
    kNoteId,             // what the figures rest on
    kComparisonId,       // list view: 诚实回测 and 计划框
    kDifferenceId,       // why the two rates differ
    kOmissionsId,        // list view: 遗漏 of 1 to 6
    kNumberId,           // combo box: the number whose omission the chart shows
    kChartId,
    kNewDrawNoticeId,     // check box 新开奖提醒
    kPlanResultNoticeId,  // check box 计划中挂提醒
    kExportHistoryId,
    kExportPlanId,
    kExportChartId,
};

class StatisticsWindow {
public:
    using SwitchesChanged = std::function<void(NoticeSwitches)>;

    // A hidden top-level window owned by owner (which may be null); switchesChanged hears the
    // user change the notice check boxes.
    StatisticsWindow(StatisticsFeed& feed, HWND owner, SwitchesChanged switchesChanged);
    ~StatisticsWindow();
    StatisticsWindow(const StatisticsWindow&) = delete;
    StatisticsWindow& operator=(const StatisticsWindow&) = delete;

    HWND handle() const { return m_window; }
    HWND control(StatisticsControl id) const { return GetDlgItem(m_window, id); }
    // Shows the window in front and takes the figures again.
    void show();
    bool isVisible() const { return IsWindowVisible(m_window) != FALSE; }

    // Takes the figures again over the chosen number of draws, fetching them when the main
    // window holds fewer.
    void refresh();
    // A new draw joins the histories fetched before, so they need not be fetched again.
    void onNewDraw(const DrawRecord& draw);
    void setNoticeSwitches(NoticeSwitches switches);

    int wantedDraws() const;
    bool isFetching() const { return m_fetch->isRunning(); }
    const std::optional<StatisticsReport>& report() const { return m_report; }

    // The exports behind the buttons, without the save dialog; false when the file could not be
    // written.
    bool exportHistoryCsv(const std::filesystem::path& path) const;
    bool exportPlanCsv(const std::filesystem::path& path) const;
    bool exportChartPng(const std::filesystem::path& path) const;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void onCommand(int id, int code);
    void onFetched(const FetchedDraws& fetched);
    void compute(const std::vector<DrawRecord>& draws, const std::string& prefix);
    void showReport();
    void showChart();
    void saveWithDialog(const char* caption, const char* fileName, const wchar_t* filter, const wchar_t* extension,
                        bool (StatisticsWindow::*save)(const std::filesystem::path&) const);

    StatisticsFeed& m_feed;
    SwitchesChanged m_switchesChanged;
    HWND m_window = nullptr;
    HFONT m_font = nullptr;
    HFONT m_boldFont = nullptr;
    HBRUSH m_background = nullptr;
    std::unique_ptr<HistoryFetch> m_fetch;
    std::unique_ptr<TrendChart> m_chart;
    FetchedHistories m_fetched;
    std::vector<DrawRecord> m_draws;  // the draws the figures are taken over
    StatisticsInputs m_inputs;
    std::optional<StatisticsReport> m_report;
};

}  // namespace k3::win32
