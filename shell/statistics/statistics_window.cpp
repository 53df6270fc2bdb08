// The window computes nothing itself: the figures come from the statistics library, the draws
// from the feed, longer histories from a worker thread.
#include "shell/statistics/statistics_window.h"

#include "platform/replacing_file.h"
#include "shell/statistics/statistics_chart.h"
#include "stats/csv_export.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace k3 {
namespace {

// Shown under the comparison table to explain why the plan box's rate runs higher than the honest
// backtest.
const char* const kDifferenceSentence =
    "计划框的历史是在已知下一期开奖号的情况下挑选预测重建的，所以它的中奖率偏高；诚实回测每期只用"
    "当时已知的开奖，更接近这个计划真实的表现。";
// Every table row is this tall; table() sizes each table from it so that all rows show without
// scrolling.
constexpr int kRowHeight = 26;
// The main window's colours: parchment panels, gold frames, dark brown headings.
const char* const kWindowStyle =
    "#统计窗口 { background: #fbfaf6; }"
    "QGroupBox { color: #3a2300; font-weight: bold; border: 1px solid #deb256; border-radius: 5px;"
    " margin-top: 10px; padding-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; }"
    "QHeaderView::section { background: #e9dcb8; color: #3a2300; border: none; border-right: 1px solid "
    "#deb256;"
    " padding: 3px; }"
    "QTableWidget { background: #ffffff; color: #1b1b1b; gridline-color: #eadfc4; border: 1px solid #deb256; "
    "}"
    "QPushButton { border-image: url(:/assets/button_caption.png) 7 7 7 7 stretch; border-width: 7px;"
    " color: #3a2300; font-weight: bold; padding: 0 4px; min-height: 14px; }"
    "QPushButton:pressed { padding-top: 2px; }";
// Tooltip on the honest row's name when the report has no honest figures.
const char* const kNoBacktest = "当前计划无法进行诚实回测";

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Builds a read-only, unselectable table without scroll bars whose fixed height fits the header
// plus exactly the given number of rows. For the two-row comparison table that is header height +
// 52 + 4 pixels. The first column fits its contents and the others share the remaining width.
// Because the height is fixed and the scroll bars are off, any rows beyond that count would be cut
// off.
QTableWidget* table(QWidget* parent, const char* name, const QStringList& headings, int rows) {
    auto* widget = new QTableWidget(rows, static_cast<int>(headings.size()), parent);
    widget->setObjectName(QString::fromUtf8(name));
    widget->setHorizontalHeaderLabels(headings);
    widget->verticalHeader()->hide();
    widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    widget->setSelectionMode(QAbstractItemView::NoSelection);
    widget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    widget->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    widget->verticalHeader()->setDefaultSectionSize(kRowHeight);
    widget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    widget->setFixedHeight(widget->horizontalHeader()->sizeHint().height() + rows * kRowHeight + 4);
    widget->setFocusPolicy(Qt::NoFocus);
    return widget;
}

// Each call makes a new item; setItem deletes any item already in the cell, so refreshing a table
// does not pile up items.
void setCell(QTableWidget* widget, int row, int column, const QString& value) {
    auto* item = new QTableWidgetItem(value);
    item->setTextAlignment(Qt::AlignCenter);
    widget->setItem(row, column, item);
}

void showFigures(QTableWidget* widget, int row, const QString& name,
                 const std::optional<PlanFigures>& figures) {
    setCell(widget, row, 0, name);
    // Without figures, every column after the name shows a dash, so numbers from an earlier report
    // do not stay behind.
    if (!figures) {
        for (int column = 1; column < widget->columnCount(); ++column)
            setCell(widget, row, column, QStringLiteral("—"));
        return;
    }
    // Seven values fill columns 1 to 7 in the order of the comparison table's headings, so that
    // table needs eight columns for the loop below. The rate arrives as text and gets a percent
    // sign.
    const QString values[] = {QString::number(figures->total),
                              QString::number(figures->hits),
                              QString::number(figures->misses),
                              text(figures->rate) + QStringLiteral("%"),
                              QString::number(figures->longestHits),
                              QString::number(figures->longestMisses),
                              text(streakText(figures->current, figures->currentLength))};
    for (int column = 1; column <= 7; ++column) setCell(widget, row, column, values[column - 1]);
}

}  // namespace

// The window is top-level because of Qt::Window, even when it has a parent. The object name is
// what the style sheet's #统计窗口 selector matches, and WA_StyledBackground lets that background
// paint on a plain QWidget.
StatisticsWindow::StatisticsWindow(StatisticsFeed& feed, QWidget* parent)
    : QWidget(parent, Qt::Window), m_feed(feed) {
    setObjectName(QStringLiteral("统计窗口"));
    setWindowTitle(QStringLiteral("统计"));
    resize(780, 760);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromUtf8(kWindowStyle));
    createControls();
    connect(&m_fetch, &HistoryFetch::finished, this, &StatisticsWindow::onFetched);
}

void StatisticsWindow::createControls() {
    // The chart box gets stretch 1, so any extra height goes to the chart. connectChoices runs
    // last because it connects combo boxes that the earlier steps create.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(createDrawCountRow());
    layout->addWidget(createComparisonBox());
    layout->addWidget(createOmissionBox());
    layout->addWidget(createChartBox(), 1);
    layout->addLayout(createSwitchesAndExports());
    connectChoices();
}

QHBoxLayout* StatisticsWindow::createDrawCountRow() {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("统计期数"), this));
    m_drawCount = new QComboBox(this);
    m_drawCount->setObjectName(QStringLiteral("组合框_统计期数"));
    // Each item carries its count as data, and wantedDraws reads that data rather than the item's
    // text.
    for (const std::size_t count : kStatisticsDrawCounts) {
        m_drawCount->addItem(QString::number(count), static_cast<int>(count));
    }
    row->addWidget(m_drawCount);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("标签_统计说明"));
    m_note->setWordWrap(true);
    row->addWidget(m_note, 1);
    return row;
}

QGroupBox* StatisticsWindow::createComparisonBox() {
    auto* box = new QGroupBox(QStringLiteral("诚实回测与计划框"), this);
    auto* layout = new QVBoxLayout(box);
    m_comparison = table(box, "表格_计划对比",
                         {QStringLiteral("计划"), QStringLiteral("总计"), QStringLiteral("中"),
                          QStringLiteral("挂"), QStringLiteral("中奖率"), QStringLiteral("最长连中"),
                          QStringLiteral("最长连挂"), QStringLiteral("当前")},
                         2);
    layout->addWidget(m_comparison);
    auto* sentence = new QLabel(QString::fromUtf8(kDifferenceSentence), box);
    sentence->setObjectName(QStringLiteral("标签_对比说明"));
    sentence->setWordWrap(true);
    layout->addWidget(sentence);
    return box;
}

QGroupBox* StatisticsWindow::createOmissionBox() {
    auto* box = new QGroupBox(QStringLiteral("遗漏"), this);
    auto* layout = new QVBoxLayout(box);
    m_omissions = table(box, "表格_遗漏",
                        {QStringLiteral("号码"), QStringLiteral("当前遗漏"), QStringLiteral("最大遗漏"),
                         QStringLiteral("平均遗漏"), QStringLiteral("出现次数")},
                        kDieFaces);
    layout->addWidget(m_omissions);
    return box;
}

QGroupBox* StatisticsWindow::createChartBox() {
    auto* box = new QGroupBox(QStringLiteral("走势"), this);
    auto* layout = new QVBoxLayout(box);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(QStringLiteral("遗漏号码"), box));
    m_number = new QComboBox(box);
    m_number->setObjectName(QStringLiteral("组合框_遗漏号码"));
    // Item data runs from 1 to kDieFaces; showChart subtracts one from it to index omissionSeries.
    for (int number = 1; number <= kDieFaces; ++number) m_number->addItem(QString::number(number), number);
    numberRow->addWidget(m_number);
    numberRow->addStretch(1);
    layout->addLayout(numberRow);
    m_chart = new StatisticsChart(box);
    m_chart->setObjectName(QStringLiteral("图表_走势"));
    m_chart->setMinimumHeight(220);
    layout->addWidget(m_chart, 1);
    return box;
}

// Each export button opens its save dialog; the check boxes report through
// noticeSwitchesChanged.
QHBoxLayout* StatisticsWindow::createSwitchesAndExports() {
    auto* row = new QHBoxLayout;
    m_newDrawNotice = new QCheckBox(QStringLiteral("新开奖提醒"), this);
    m_newDrawNotice->setObjectName(QStringLiteral("选择框_新开奖提醒"));
    m_planResultNotice = new QCheckBox(QStringLiteral("计划中挂提醒"), this);
    m_planResultNotice->setObjectName(QStringLiteral("选择框_计划结果提醒"));
    row->addWidget(m_newDrawNotice);
    row->addWidget(m_planResultNotice);
    row->addStretch(1);
    // Both boxes emit the pair of states together, so a listener always receives both switches.
    const auto switchesChanged = [this] {
        emit noticeSwitchesChanged(m_newDrawNotice->isChecked(), m_planResultNotice->isChecked());
    };
    connect(m_newDrawNotice, &QCheckBox::toggled, this, switchesChanged);
    connect(m_planResultNotice, &QCheckBox::toggled, this, switchesChanged);

    // Makes a button that opens the save dialog and then calls save, one of the const export
    // methods, with the chosen path. The strings are captured by value, so they outlive this
    // function.
    const auto exportButton = [this, row](const char* name, const QString& caption, const QString& dialogCaption,
                                          const QString& fileName, const QString& filter,
                                          bool (StatisticsWindow::*save)(const QString&) const) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromUtf8(name));
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [=, this] { saveWithDialog(dialogCaption, fileName, filter, save); });
    };
    const QString csv = QStringLiteral("CSV 文件 (*.csv)");
    exportButton("按钮_导出开奖", QStringLiteral("导出开奖CSV"), QStringLiteral("导出开奖记录"),
                 QStringLiteral("开奖记录.csv"), csv, &StatisticsWindow::exportHistoryCsv);
    exportButton("按钮_导出计划", QStringLiteral("导出计划CSV"), QStringLiteral("导出计划"),
                 QStringLiteral("计划记录.csv"), csv, &StatisticsWindow::exportPlanCsv);
    exportButton("按钮_导出图表", QStringLiteral("导出走势图"), QStringLiteral("导出走势图"),
                 QStringLiteral("走势图.png"), QStringLiteral("PNG 图片 (*.png)"),
                 &StatisticsWindow::exportChartPng);
    return row;
}

// Changing the draw count recomputes the figures and may start a fetch; changing the number only
// redraws the chart from the current report.
void StatisticsWindow::connectChoices() {
    connect(m_drawCount, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(m_number, &QComboBox::currentIndexChanged, this, [this] { showChart(); });
}

int StatisticsWindow::wantedDraws() const { return m_drawCount->currentData().toInt(); }

void StatisticsWindow::setNoticeSwitches(NoticeSwitches switches) {
    // The blockers keep setChecked from emitting noticeSwitchesChanged, so loading saved switches
    // does not write them straight back. They release at the end of this scope.
    const QSignalBlocker newDraw(m_newDrawNotice);
    const QSignalBlocker planResult(m_planResultNotice);
    m_newDrawNotice->setChecked(switches.newDraw);
    m_planResultNotice->setChecked(switches.planSettled);
}

// The draws come from one of three sources, tried in this order: the main window's own draws when
// they are enough, then a history fetched earlier, otherwise a worker fetch whose result arrives
// in onFetched. For example, with 50 draws held, asking for 30 computes at once, while asking for
// 100 either uses a stored fetch of 100 or starts one. m_inputs is read afresh every time, and
// onFetched falls back on it.
void StatisticsWindow::refresh() {
    m_inputs = m_feed.inputs();
    const int wanted = wantedDraws();
    if (static_cast<std::size_t>(wanted) <= m_inputs.draws.size()) {
        // The whole held history is passed, not only the wanted draws; compute hands the wanted
        // count to computeStatistics separately.
        compute(m_inputs.draws, {});
        return;
    }
    if (const std::vector<DrawRecord>* fetched = m_fetched.find(wanted)) {
        compute(*fetched, {});
        return;
    }
    m_note->setText(QStringLiteral("正在获取最近%1期开奖数据……").arg(wanted));
    // start gives up any fetch still running, so only the latest choice reports; until then the
    // note shows that draws are being fetched.
    m_fetch.start(m_feed.fetcher(), wanted);
}

void StatisticsWindow::onFetched(int count, const Result<std::vector<DrawRecord>>& draws) {
    // Successful fetches are stored even after the choice has changed, so switching back later
    // needs no second fetch.
    if (draws.ok()) m_fetched.store(count, draws.value());
    // A result for a count that is no longer chosen stops here, and its figures are never shown.
    if (count != wantedDraws()) return;
    if (draws.ok()) {
        compute(draws.value(), {});
        return;
    }
    // What the main window holds still gives figures; the note says why there are not more.
    compute(m_inputs.draws,
            QStringLiteral("获取最近%1期开奖数据失败：%2。").arg(count).arg(text(draws.error())));
}

void StatisticsWindow::onNewDraw(const DrawRecord& draw) {
    // The draw joins the stored histories even while the window is hidden. The refresh is skipped
    // while a fetch runs, because refresh would restart that fetch; onFetched computes once it
    // ends.
    m_fetched.addNewest(draw);
    if (isVisible() && !isFetching()) refresh();
}

void StatisticsWindow::compute(const std::vector<DrawRecord>& draws, const QString& prefix) {
    // m_draws keeps the draws so that the history export writes exactly what the figures were
    // taken over.
    m_draws = draws;
    m_report = computeStatistics(
        {m_draws, static_cast<std::size_t>(wantedDraws()), m_inputs.spec, m_inputs.periods, m_inputs.boxPlan});
    // The prefix is empty unless a fetch failed; it goes ahead of the report's own note about its
    // window of draws.
    m_note->setText(prefix + text(windowNote(m_report->window)));
    showReport();
}

void StatisticsWindow::showReport() {
    const StatisticsReport& report = *m_report;
    // The honest row's label carries the size of the report's window, for example 诚实回测（30期） when
    // 30 draws were used. Row 0 holds the honest backtest and row 1 the plan box.
    showFigures(m_comparison, 0, QStringLiteral("诚实回测（%1期）").arg(report.window.draws.size()),
                report.honest);
    showFigures(m_comparison, 1, QStringLiteral("计划框"), report.box);
    // item(0, 0) exists because showFigures has just set it. The tooltip is cleared when honest
    // figures exist, so an old notice does not stay.
    m_comparison->item(0, 0)->setToolTip(report.honest ? QString() : QString::fromUtf8(kNoBacktest));
    for (const NumberOmission& omission : report.omissions) {
        // Numbers count from 1, so number n goes in row n - 1 of the kDieFaces rows.
        const int row = omission.number - 1;
        setCell(m_omissions, row, 0, QString::number(omission.number));
        setCell(m_omissions, row, 1, QString::number(omission.current));
        setCell(m_omissions, row, 2, QString::number(omission.longest));
        // Average omission with two decimals: 4.5 shows as 4.50.
        setCell(m_omissions, row, 3, QString::number(omission.average, 'f', 2));
        setCell(m_omissions, row, 4, QString::number(omission.appearances));
    }
    showChart();
}

void StatisticsWindow::showChart() {
    // There is no report before the first compute, yet the number box can change before then.
    if (!m_report) return;
    const int number = m_number->currentData().toInt();
    // omissionSeries is indexed by number - 1, which matches the number box's item data.
    m_chart->showSeries(m_report->sums, m_report->omissionSeries[static_cast<std::size_t>(number - 1)],
                        number);
}

bool StatisticsWindow::exportHistoryCsv(const QString& path) const {
    // Writes the draws the figures were last taken over; before the first compute that list is
    // empty.
    return replaceFileContent(path.toStdString(), historyCsv(m_draws));
}

bool StatisticsWindow::exportPlanCsv(const QString& path) const {
    return replaceFileContent(path.toStdString(), planCsv(m_inputs.boxPlan));
}

// Grabs the chart as it currently stands on screen and encodes it as PNG in memory, then writes
// the bytes through replaceFileContent like the CSV exports. If the encoding fails, it returns
// false without touching the file.
bool StatisticsWindow::exportChartPng(const QString& path) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!m_chart->grab().save(&buffer, "PNG")) return false;
    return replaceFileContent(path.toStdString(),
                              std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void StatisticsWindow::saveWithDialog(const QString& caption, const QString& fileName, const QString& filter,
                                      bool (StatisticsWindow::*save)(const QString&) const) {
    // The suggested name sits in the current directory. An empty path means the dialog was
    // cancelled, so nothing is written.
    const QString path =
        QFileDialog::getSaveFileName(this, caption, QDir::current().filePath(fileName), filter);
    if (path.isEmpty()) return;
    // A false from save produces a warning that names the path.
    if (!(this->*save)(path)) QMessageBox::warning(this, caption, QStringLiteral("无法保存到 %1").arg(path));
}

}  // namespace k3
