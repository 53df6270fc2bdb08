/*
 * Draws the statistics window's trend as two line series over a shared bottom axis of draw
 * positions: the sums against a left axis held at a fixed range, and one number's omission against
 * a right axis that grows with its largest value. The constructor builds the chart, both series
 * and all three axes once. showSeries only replaces the points and resets the draw and omission
 * ranges, so it can be called again for every new report or newly chosen number.
 */
#include "shell/statistics/statistics_chart.h"

#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>

namespace k3 {
namespace {

// The sum axis keeps this fixed range whatever the draws, so charts over different draw counts
// share one scale.
constexpr int kLowestSum = 3;
constexpr int kHighestSum = 18;

// Points are numbered from 1 in vector order, so values[0] sits at x = 1: sums {10, 7, 12} become
// (1,10), (2,7), (3,12). replace swaps in the whole list in one call.
void fill(QLineSeries* series, const std::vector<int>& values) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) points.append(QPointF(double(i + 1), values[i]));
    series->replace(points);
}

}  // namespace

StatisticsChart::StatisticsChart(QWidget* parent) : QChartView(parent) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->setMargins(QMargins(4, 4, 4, 4));
    m_sums = new QLineSeries(chart);
    m_sums->setName(QStringLiteral("和值"));
    m_sums->setPen(QPen(QColor(176, 28, 28), 1.5));
    m_omission = new QLineSeries(chart);
    m_omission->setPen(QPen(QColor(22, 48, 96), 1.5));
    chart->addSeries(m_sums);
    chart->addSeries(m_omission);

    m_draws = new QValueAxis(chart);
    m_draws->setTitleText(QStringLiteral("期（左旧右新）"));
    m_draws->setLabelFormat(QStringLiteral("%d"));
    m_sumAxis = new QValueAxis(chart);
    m_sumAxis->setTitleText(QStringLiteral("和值"));
    m_sumAxis->setRange(kLowestSum, kHighestSum);
    m_sumAxis->setLabelFormat(QStringLiteral("%d"));
    m_omissionAxis = new QValueAxis(chart);
    m_omissionAxis->setTitleText(QStringLiteral("遗漏"));
    m_omissionAxis->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(m_draws, Qt::AlignBottom);
    chart->addAxis(m_sumAxis, Qt::AlignLeft);
    chart->addAxis(m_omissionAxis, Qt::AlignRight);
    // Each series is attached to the shared draw axis and to its own value axis, so the two lines
    // scale independently of each other.
    m_sums->attachAxis(m_draws);
    m_sums->attachAxis(m_sumAxis);
    m_omission->attachAxis(m_draws);
    m_omission->attachAxis(m_omissionAxis);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
}

void StatisticsChart::showSeries(const std::vector<int>& sums, const std::vector<int>& omission, int number) {
    m_omission->setName(QStringLiteral("号码%1遗漏").arg(number));
    fill(m_sums, sums);
    fill(m_omission, omission);
    // The draw axis spans at least 1 to 2, so one draw or none still gives a nonzero range; 30
    // sums give 1 to 30.
    m_draws->setRange(1, std::max<double>(2, double(sums.size())));
    const int highest = omission.empty() ? 0 : *std::max_element(omission.begin(), omission.end());
    // The omission axis reaches one past the highest omission and never below 5: a highest of 9
    // gives 0 to 10, while a highest of 2 or an empty series gives 0 to 5.
    m_omissionAxis->setRange(0, std::max(highest + 1, 5));
}

}  // namespace k3
