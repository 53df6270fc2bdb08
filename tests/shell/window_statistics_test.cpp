// The statistics window of the whole client against a real k3drawd: opened from its caption
// button, its figures against the statistics library on the same draws, a longer history
// fetched while the main window runs on, a service that fails during the fetch, the exports, the
// notice switches and a desktop without a tray.
#include "tests/shell/window_test_registry.h"

#include "platform/message_box.h"
#include "shell/core/app_state.h"
#include "shell/core/notice_settings.h"
#include "shell/statistics/statistics_chart.h"
#include "shell/statistics/statistics_window.h"
#include "shell/window/client.h"
#include "stats/statistics_report.h"
#include "tests/shell/window_client_under_test.h"
#include "tests/support/closed_init_url.h"
#include "tests/support/drawd_process.h"
#include "tests/support/temp_dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>

namespace k3::test {

namespace {

// Limit for a history fetch on the worker thread; the next limit is longer because it waits for
// drawd to produce a new draw.
constexpr int kFetchWaitMilliseconds = 20000;
constexpr int kDrawWaitMilliseconds = 30000;

// A missing item gives an empty string, so a check against an absent cell fails on its text
// instead of dereferencing null.
QString cell(QTableWidget* table, int row, int column) {
    return table->item(row, column) ? table->item(row, column)->text() : QString();
}

// An unreadable file gives an empty array, so the content checks that follow fail rather than
// crash.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class WindowStatisticsTest final : public QObject {
    Q_OBJECT

private slots:
    // Each test starts in its own temporary current folder. The check confirms the process really
    // moved there, because the window writes its settings into the current folder.
    void init() {
        m_folder = std::make_unique<TempCurrentDir>();
        QVERIFY(std::filesystem::equivalent(std::filesystem::current_path(), m_folder->path()));
    }

    // Objects are torn down in reverse order of creation: the client stops before drawd, and drawd
    // before the folder that holds its database file.
    void cleanup() {
        m_client.reset();
        m_drawd.reset();
        m_folder.reset();
    }

    // With no draw count chosen, the window wants 50 draws, the same number the main window holds,
    // so its figures appear without a fetch.
    void opensFromTheCaptionButtonWithItsFigures() {
        QVERIFY(startClient({"--interval", "3600"}));
        auto* button = m_client->client().window().findChild<QPushButton*>(QStringLiteral("图形按钮_统计"));
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QStringLiteral("统计"));
        QCOMPARE(button->geometry(), QRect(916, 0, 28, 33));
        QTest::mouseClick(button, Qt::LeftButton);
        StatisticsWindow* window = statisticsWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("统计"));
        QCOMPARE(window->wantedDraws(), 50);
        QCOMPARE(label(window, "标签_统计说明")->text(), QStringLiteral("统计最近50期"));

        // The same figures straight from the statistics library on the window's own draws.
        const StatisticsInputs inputs = m_client->client().statistics().inputs();
        // Expected figures come straight from computeStatistics, run on the window's own inputs
        // with 50 draws, the same plan name and the same box plan, so any difference lies in how
        // the window shows them.
        QCOMPARE(inputs.draws.size(), std::size_t{50});
        const StatisticsReport expected = computeStatistics({inputs.draws, 50, "独胆定1码", 3, inputs.boxPlan});
        QVERIFY(expected.honest);
        auto* comparison = window->findChild<QTableWidget*>(QStringLiteral("表格_计划对比"));
        QVERIFY(comparison);
        // Row 0 is the honest backtest: columns 1, 2, 4 and 5 hold the total, the hits, the rate
        // with a percent sign added, and the longest run of hits.
        QCOMPARE(cell(comparison, 0, 0), QStringLiteral("诚实回测（50期）"));
        QCOMPARE(cell(comparison, 0, 1), QString::number(expected.honest->total));
        QCOMPARE(cell(comparison, 0, 2), QString::number(expected.honest->hits));
        QCOMPARE(cell(comparison, 0, 4), QString::fromStdString(expected.honest->rate) + "%");
        QCOMPARE(cell(comparison, 0, 5), QString::number(expected.honest->longestHits));
        // The plan box's own row says what the plan box says.
        const QRegularExpression counted(
            QStringLiteral("总计(\\d+)期，中(\\d+)期，挂(\\d+)期，中奖率为([\\d.]+)%"));
        // The four captured groups are the total, hits, misses and rate taken from the plan box
        // text; row 1 must repeat them exactly, so the table and the plan box cannot drift apart.
        const auto box = counted.match(m_client->client().window().planBox()->toPlainText());
        QVERIFY(box.hasMatch());
        QCOMPARE(cell(comparison, 1, 0), QStringLiteral("计划框"));
        QCOMPARE(cell(comparison, 1, 1), box.captured(1));
        QCOMPARE(cell(comparison, 1, 2), box.captured(2));
        QCOMPARE(cell(comparison, 1, 3), box.captured(3));
        QCOMPARE(cell(comparison, 1, 4), box.captured(4) + "%");
        // Column 7 of the plan box row holds a run, and its text starts with 连.
        QVERIFY(cell(comparison, 1, 7).startsWith(QStringLiteral("连")));
        QVERIFY(label(window, "标签_对比说明")->text().contains(QStringLiteral("诚实回测")));

        auto* omissions = window->findChild<QTableWidget*>(QStringLiteral("表格_遗漏"));
        QVERIFY(omissions);
        for (const NumberOmission& number : expected.omissions) {
            // Omission rows are ordered by number, one row per number, so number 4 sits in row 3.
            const int row = number.number - 1;
            QCOMPARE(cell(omissions, row, 0), QString::number(number.number));
            QCOMPARE(cell(omissions, row, 1), QString::number(number.current));
            QCOMPARE(cell(omissions, row, 2), QString::number(number.longest));
            // The average is shown with two decimals, so 3.5 appears as "3.50".
            QCOMPARE(cell(omissions, row, 3), QString::number(number.average, 'f', 2));
            QCOMPARE(cell(omissions, row, 4), QString::number(number.appearances));
        }

        auto* chart = window->findChild<StatisticsChart*>(QStringLiteral("图表_走势"));
        QVERIFY(chart);
        QCOMPARE(chart->sumSeries()->count(), 50);
        // Index 49 is the last of the 50 points, which is the newest draw's sum, matching the last
        // entry of expected.sums.
        QCOMPARE(chart->sumSeries()->at(49).y(), double(expected.sums.back()));
        // Index 3 of the number box picks number 4, which gives the series name 号码4遗漏 and the data
        // in omissionSeries[3].
        window->findChild<QComboBox*>(QStringLiteral("组合框_遗漏号码"))->setCurrentIndex(3);
        QCOMPARE(chart->omissionSeries()->name(), QStringLiteral("号码4遗漏"));
        QCOMPARE(chart->omissionSeries()->at(49).y(), double(expected.omissionSeries[3].back()));
    }

    // 100 draws come from the service on a worker thread; a new database holds about 120, so
    // 500 gives statistics over what there is, and says so.
    void longerHistoriesAreFetchedWhileTheMainWindowRunsOn() {
        QVERIFY(startClient({"--interval", "3600"}));
        StatisticsWindow* window = openedStatistics();
        QVERIFY(window);
        auto* drawCount = window->findChild<QComboBox*>(QStringLiteral("组合框_统计期数"));
        QCOMPARE(drawCount->count(), 4);
        // Index 1 of the four choices asks for 100 draws. Only 50 are held, so the fetch starts at
        // once and the label says so. The main window's countdown timer is still active, so the
        // fetch does not stop it.
        drawCount->setCurrentIndex(1);
        QCOMPARE(window->wantedDraws(), 100);
        QVERIFY(window->isFetching());
        QCOMPARE(label(window, "标签_统计说明")->text(), QStringLiteral("正在获取最近100期开奖数据……"));
        QVERIFY(m_client->client().window().countdownTimer()->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!window->isFetching(), kFetchWaitMilliseconds);
        QCOMPARE(label(window, "标签_统计说明")->text(), QStringLiteral("统计最近100期"));
        QCOMPARE(window->report()->window.draws.size(), std::size_t{100});
        // The newest draw in the fetched window is the same period as drawHistory.at(1).
        QCOMPARE(window->report()->window.draws.back().period, m_client->state().drawHistory.at(1).period);
        auto* chart = window->findChild<StatisticsChart*>(QStringLiteral("图表_走势"));
        QCOMPARE(chart->sumSeries()->count(), 100);

        // Index 3 asks for 500 draws, more than the database holds, so the window keeps what came
        // back and the label gives that count in both places where %1 appears.
        drawCount->setCurrentIndex(3);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isFetching(), kFetchWaitMilliseconds);
        const std::size_t have = window->report()->window.draws.size();
        QVERIFY(have > 100 && have < 500);
        QCOMPARE(label(window, "标签_统计说明")->text(),
                 QStringLiteral("只有%1期开奖数据，按现有%1期统计").arg(have));
        // Back to 100: the history fetched before serves again.
        drawCount->setCurrentIndex(1);
        // Going back to 100 starts no fetch: isFetching is already false straight after the
        // change, and the report holds 100 draws again.
        QVERIFY(!window->isFetching());
        QCOMPARE(window->report()->window.draws.size(), std::size_t{100});
    }

    void aServiceThatFailsDuringTheFetchLeavesAMessageAndTheFiguresOfWhatThereIs() {
        QVERIFY(startClient({"--interval", "3600"}));
        StatisticsWindow* window = openedStatistics();
        QVERIFY(window);
        // With drawd stopped first, the 200-draw request at index 2 can only fail.
        QCOMPARE(m_drawd->stop(), 0);
        window->findChild<QComboBox*>(QStringLiteral("组合框_统计期数"))->setCurrentIndex(2);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isFetching(), kFetchWaitMilliseconds);
        const QString note = label(window, "标签_统计说明")->text();
        // The label joins the failure message with the fallback sentence for the 50 draws held.
        // The statistics stay on those 50, the countdown keeps running, and the client collects no
        // message, so the failure shows only in the label.
        QVERIFY2(note.startsWith(QStringLiteral("获取最近200期开奖数据失败：")), qPrintable(note));
        QVERIFY2(note.endsWith(QStringLiteral("只有50期开奖数据，按现有50期统计")), qPrintable(note));
        QCOMPARE(window->report()->window.draws.size(), std::size_t{50});
        QVERIFY(m_client->client().window().countdownTimer()->isActive());
        QVERIFY(m_client->messages().empty());
    }

    void exportsWriteTheHistoryThePlanAndTheChart() {
        QVERIFY(startClient({"--interval", "3600"}));
        StatisticsWindow* window = openedStatistics();
        QVERIFY(window);
        // All three exports go into the test's folder, which is removed afterwards.
        const QString history = QDir(folderPath()).filePath(QStringLiteral("开奖记录.csv"));
        const QString plan = QDir(folderPath()).filePath(QStringLiteral("计划记录.csv"));
        const QString chart = QDir(folderPath()).filePath(QStringLiteral("走势图.png"));
        QVERIFY(window->exportHistoryCsv(history));
        QVERIFY(window->exportPlanCsv(plan));
        QVERIFY(window->exportChartPng(chart));

        const QByteArray historyBytes = fileBytes(history);
        // The history file begins with the UTF-8 byte order mark and a heading ended by CRLF. 51
        // CRLFs means the heading plus one line for each of the 50 draws. The newest row's numbers
        // are quoted because they contain commas.
        QVERIFY(historyBytes.startsWith("\xEF\xBB\xBF" + QStringLiteral("期号,开奖号,和值\r\n").toUtf8()));
        QCOMPARE(historyBytes.count("\r\n"), 51);
        const DrawRecord& newest = m_client->state().drawHistory.at(1);
        QVERIFY(historyBytes.contains(
            QByteArray::fromStdString("\r\n" + newest.period + ",\"" + newest.numbers + "\",")));

        const QByteArray planBytes = fileBytes(plan);
        QVERIFY(planBytes.startsWith("\xEF\xBB\xBF" + QStringLiteral("计划期数,预测,结果\r\n").toUtf8()));
        // The plan file has the heading plus one line per plan row counted in the report's box
        // total, and at least one row is still waiting (等开).
        QCOMPARE(planBytes.count("\r\n"), 1 + window->report()->box.total);
        QVERIFY(planBytes.contains(QStringLiteral(",等开\r\n").toUtf8()));

        const QImage picture(chart);
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() > 100 && picture.height() > 100);
        // An export into a subfolder that does not exist returns false.
        QVERIFY(!window->exportPlanCsv(QDir(folderPath()).filePath(QStringLiteral("无此目录/计划.csv"))));
    }

    // The offscreen platform has no tray: no icon, yet the tooltip text, the switches and the
    // notices all work.
    void noticesAndSwitchesWorkWithoutATray() {
        // A short drawd interval lets a new draw arrive within kDrawWaitMilliseconds.
        QVERIFY(startClient({"--interval", "5"}));
        TrayNotices& tray = m_client->client().statistics().tray();
        // The icon exists only where a tray is available, which the offscreen platform lacks. The
        // tooltip is still built from the current draw, with commas turned into spaces, so "1,1,3"
        // reads "1 1 3".
        QCOMPARE(tray.hasIcon(), QSystemTrayIcon::isSystemTrayAvailable());
        QVERIFY(!tray.hasIcon());
        const DrawRecord first = m_client->state().currentDraw.last;
        QCOMPARE(tray.toolTip(), QString::fromStdString("最新开奖：" + first.period + "期 ") +
                                     QString::fromStdString(first.numbers).replace(',', ' '));

        StatisticsWindow* window = openedStatistics();
        QVERIFY(window);
        auto* newDraw = window->findChild<QCheckBox*>(QStringLiteral("选择框_新开奖提醒"));
        auto* planResult = window->findChild<QCheckBox*>(QStringLiteral("选择框_计划结果提醒"));
        QVERIFY(!newDraw->isChecked() && !planResult->isChecked());
        // Ticking the box writes the switches to the settings at once, new draw on and plan result
        // off, and 配置.ini appears in the current folder.
        newDraw->setChecked(true);
        QCOMPARE(readNoticeSwitches(m_client->state().settings()), (NoticeSwitches{true, false}));
        QVERIFY(QFile::exists(QStringLiteral("配置.ini")));

        QSignalSpy notices(&tray, &TrayNotices::noticeRaised);
        const QString firstPeriod = QString::fromStdString(first.period);
        // Only the new-draw switch is on, so the first notice is 新开奖 for the draw that arrived,
        // and the tooltip moves on to that draw's period.
        QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), kDrawWaitMilliseconds);
        const DrawRecord arrived = m_client->state().drawHistory.at(1);
        QVERIFY(QString::fromStdString(arrived.period) != firstPeriod);
        QCOMPARE(notices.front().at(0).toString(), QStringLiteral("新开奖"));
        QVERIFY(
            notices.front().at(1).toString().startsWith(QString::fromStdString(arrived.period + "期开奖：")));
        QVERIFY(tray.toolTip().contains(QString::fromStdString(arrived.period)));
        // The open window follows the new draw.
        QTRY_COMPARE_WITH_TIMEOUT(window->report()->window.draws.back().period, arrived.period,
                                  kDrawWaitMilliseconds);
    }

private:
    // The database path is added inside the test's folder, so each test's drawd starts with a
    // fresh database. On failure it warns with drawd's error or the client's first message and
    // returns false, so the caller's QVERIFY stops the test.
    bool startClient(std::vector<std::string> arguments) {
        arguments.insert(
            arguments.end(),
            {"--db", QDir(folderPath()).filePath(QStringLiteral("k3drawd.sqlite3")).toStdString()});
        m_drawd = std::make_unique<DrawdProcess>(arguments);
        if (!m_drawd->isRunning()) {
            qWarning("%s", m_drawd->error().c_str());
            return false;
        }
        m_client = std::make_unique<ClientUnderTest>(folderPath(), m_drawd->initUrl(), closedInitUrl());
        if (m_client->start()) return true;
        qWarning("the client did not start: %s",
                 m_client->messages().empty() ? "no message" : m_client->messages().front().c_str());
        return false;
    }

    StatisticsWindow* statisticsWindow() { return m_client->client().statistics().statisticsWindow(); }

    // Opens the window through the statistics object directly, not through the caption button,
    // which the first test already covers.
    StatisticsWindow* openedStatistics() {
        m_client->client().statistics().showStatistics();
        return statisticsWindow();
    }

    // The object names are passed as UTF-8 char strings and decoded with fromUtf8 before the
    // lookup.
    static QLabel* label(QWidget* window, const char* name) {
        return window->findChild<QLabel*>(QString::fromUtf8(name));
    }

    // The test's current folder, where the window keeps its settings.
    QString folderPath() const { return QString::fromStdString(m_folder->path().string()); }

    // Set per test by init and cleared by cleanup; m_drawd and m_client are created by
    // startClient.
    std::unique_ptr<TempCurrentDir> m_folder;
    std::unique_ptr<DrawdProcess> m_drawd;
    std::unique_ptr<ClientUnderTest> m_client;
};

K3_WINDOW_TEST(WindowStatisticsTest);

}  // namespace k3::test

#include "window_statistics_test.moc"
