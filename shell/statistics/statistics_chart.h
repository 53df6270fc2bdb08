// The trend chart of the statistics window: the sum (和值) of each draw and the omission of one
// chosen number over the same draws, oldest at the left.
#pragma once

#include <QChartView>

#include <vector>

class QLineSeries;
class QValueAxis;

namespace k3 {

class StatisticsChart final : public QChartView {
    Q_OBJECT
public:
    explicit StatisticsChart(QWidget* parent = nullptr);

    void showSeries(const std::vector<int>& sums, const std::vector<int>& omission, int number);

    QLineSeries* sumSeries() const { return m_sums; }
    QLineSeries* omissionSeries() const { return m_omission; }

private:
    QLineSeries* m_sums = nullptr;
    QLineSeries* m_omission = nullptr;
    QValueAxis* m_draws = nullptr;
    QValueAxis* m_sumAxis = nullptr;
    QValueAxis* m_omissionAxis = nullptr;
};

}  // namespace k3
