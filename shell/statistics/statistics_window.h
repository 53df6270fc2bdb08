// The statistics window ("统计"): the honest backtest beside the plan box's own figures, the runs
// of hits and misses, 遗漏 of each number, the trend chart over the last N draws, the exports and
// the notice switches.
#pragma once

#include "shell/statistics/history_fetch.h"
#include "shell/core/fetched_histories.h"
#include "shell/core/statistics_feed.h"
#include "stats/draw_notices.h"
#include "stats/statistics_report.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QTableWidget;

namespace k3 {

class StatisticsChart;

class StatisticsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsWindow(StatisticsFeed& feed, QWidget* parent = nullptr);

    // Takes the figures again over the chosen number of draws, fetching them when the main
    // window holds fewer.
    void refresh();
    // A new draw joins the histories fetched before, so they need not be fetched again.
    void onNewDraw(const DrawRecord& draw);
    void setNoticeSwitches(NoticeSwitches switches);

    int wantedDraws() const;
    bool isFetching() const { return m_fetch.isRunning(); }
    const std::optional<StatisticsReport>& report() const { return m_report; }

    // The exports behind the buttons, without the save dialog; false when the file could not be
    // written.
    bool exportHistoryCsv(const QString& path) const;
    bool exportPlanCsv(const QString& path) const;
    bool exportChartPng(const QString& path) const;

signals:
    void noticeSwitchesChanged(bool newDraw, bool planSettled);

private:
    // The window from top to bottom: the draw count with the note, the comparison of the honest
    // backtest with the plan box, 遗漏, the chart, then the notice switches and the exports.
    void createControls();
    QHBoxLayout* createDrawCountRow();
    QGroupBox* createComparisonBox();
    QGroupBox* createOmissionBox();
    QGroupBox* createChartBox();
    QHBoxLayout* createSwitchesAndExports();
    void connectChoices();
    void onFetched(int count, const Result<std::vector<DrawRecord>>& draws);
    void compute(const std::vector<DrawRecord>& draws, const QString& prefix);
    void showReport();
    void showChart();
    void saveWithDialog(const QString& caption, const QString& fileName, const QString& filter,
                        bool (StatisticsWindow::*save)(const QString&) const);

    StatisticsFeed& m_feed;
    HistoryFetch m_fetch;
    FetchedHistories m_fetched;
    std::vector<DrawRecord> m_draws;                   // the draws the figures are taken over
    StatisticsInputs m_inputs;
    std::optional<StatisticsReport> m_report;
    QComboBox* m_drawCount = nullptr;
    QLabel* m_note = nullptr;
    QTableWidget* m_comparison = nullptr;
    QTableWidget* m_omissions = nullptr;
    QComboBox* m_number = nullptr;
    StatisticsChart* m_chart = nullptr;
    QCheckBox* m_newDrawNotice = nullptr;
    QCheckBox* m_planResultNotice = nullptr;
};

}  // namespace k3
