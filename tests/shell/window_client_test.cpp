// The whole client window against a real k3drawd: the start-up, the buttons, new draws, a
// service that goes away and comes back, and a start-up with no service at all.
#include "tests/shell/window_test_registry.h"

#include "plan/plan_statistics.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/core/app_state.h"
#include "shell/core/settings_file.h"
#include "shell/window/client.h"
#include "shell/window/qt_event_pump.h"
#include "tests/shell/window_client_under_test.h"
#include "tests/shell/window_proxy.h"
#include "tests/shell/window_url_catcher.h"
#include "tests/support/closed_init_url.h"
#include "tests/support/comma_locale.h"
#include "tests/support/drawd_process.h"
#include "tests/support/temp_dir.h"
#include "updater/process_starter.h"
#include "updater/updater_files.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace k3::test {

namespace {

// A relative name, so it resolves against the per-test current folder that init sets up; the tests
// check its existence there to tell whether the window wrote settings.
const QString kSettingsFile = QStringLiteral("配置.ini");
// The draw-time label shows this text once the countdown reaches a draw; serviceStoppedAndBack
// waits both for it and for its end.
const QString kDrawDue = QStringLiteral("正在开奖……");
// The bound on each wait for a draw, a reconnect or a close: ten times the 3-second interval used
// where a new draw is awaited.
constexpr int kDrawWaitMilliseconds = 30000;

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    // The filter sees the widget's events before the widget handles them, so every Paint delivered
    // after construction is counted.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    // Only differences of this value are meaningful: a test reads it before and after provoking a
    // repaint.
    int count = 0;

protected:
    // Returns the base class result, so the event still reaches the widget and painting itself is
    // not disturbed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

// Reads through a fresh SettingsFile rather than the client's state, so the value checked is what
// was written to disk in that folder. The fallback "missing" is unlike any value the tests expect,
// so an unwritten key fails the comparison.
std::string readStoredSetting(const QString& folder, std::string_view key) {
    SettingsFile settings(kProductName);
    settings.prepareSettings(folder.toStdString());
    return settings.readSetting(key, "missing");
}

// Keeps the newest count draws of the service's store and drops the rest.
bool keepNewestDraws(const QString& databasePath, int count) {
    // The caller stops the service before calling this and restarts it afterwards, so the store is
    // not edited under a running k3drawd.
    sqlite3* db = nullptr;
    if (sqlite3_open(databasePath.toUtf8().constData(), &db) != SQLITE_OK) return false;
    // The subquery keeps the count highest periods. For example, with 100 stored draws and a count
    // of 30, the 70 lowest periods are deleted. The count comes from an int, so only digits enter
    // the statement.
    const std::string sql =
        "DELETE FROM draws WHERE period NOT IN (SELECT period FROM draws ORDER BY period DESC LIMIT " +
        std::to_string(count) + ")";
    // No callback is needed for a DELETE; success means only that the statement ran, not that any
    // row was removed.
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // The handle is closed whether or not the statement succeeded.
    sqlite3_close(db);
    return ok;
}

}  // namespace

// Each private slot is one QtTest case. init runs before each case and cleanup after it, so every
// case has its own folder, settings and service.
class WindowClientTest final : public QObject {
    Q_OBJECT

private slots:
    // The checks on the settings file use relative paths, so the test verifies that the temporary
    // folder really became the current directory.
    void init() {
        m_folder = std::make_unique<TempCurrentDir>();
        QVERIFY(std::filesystem::equivalent(std::filesystem::current_path(), m_folder->path()));
    }

    void cleanup() {
        // The service process is released before the folder that holds its database is removed.
        m_drawd.reset();
        m_folder.reset();
    }

    void startsWithoutSettingsFile() {
        // An interval of 60 keeps draws far apart compared with the 3 used where a new draw is
        // awaited.
        auto client = startedClient({"--interval", "60"});
        QVERIFY(client);
        QCOMPARE(client->window().formulaPeriodsBox()->currentText(), QStringLiteral("3"));
        QCOMPARE(client->state().formulaPeriods, 3);
        // Starting with the default of 3 must not create the settings file; only a changed choice
        // writes it.
        QVERIFY(!QFile::exists(kSettingsFile));
        QVERIFY(client->window().isVisible());
        QVERIFY(client->state().windowReady);
        QVERIFY(!client->client().splash().isOpen());
        QVERIFY(client->window().countdownTimer()->isActive());
        // The countdown ticks every 100 ms while the window is up.
        QCOMPARE(client->window().countdownTimer()->interval(), 100);
        // The history list has 50 rows, whatever the service holds; shortHistoryFillsWithEmptyRows
        // covers a store with fewer draws.
        QCOMPARE(client->window().historyList()->topLevelItemCount(), 50);
        QCOMPARE(client->label("透明标签_当前期号")->text(),
                 QStringLiteral("当前期号：") + client->topPeriod());
        QVERIFY(client->window().planBox()->toPlainText().contains(QStringLiteral("当前计划统计：总计")));
        QVERIFY(client->messages().empty());
    }

    // One link per start-up link, in a row from the hidden template, 3 pixels apart.
    void linkBarFollowsStartupLinks() {
        // The first caption contains markup, so it can be checked below that captions are escaped.
        auto client =
            startedClient({"--interval", "60", "--link", "走势<b>图</b>=http://127.0.0.1:1/trend", "--link",
                           "帮助=https://127.0.0.1:1/help", "--link", "联系=http://127.0.0.1:1/contact"});
        QVERIFY(client);
        const InitInfo& info = client->state().initInfo;
        QCOMPARE(info.linkNames.size(), std::size_t{3});
        QList<QLabel*> links;
        // The copies share the template's object name, and findChildren returns them in no
        // positional order, hence the sort by x.
        for (QLabel* label : client->window().findChildren<QLabel*>(QStringLiteral("超级链接框2_副本")))
            links << label;
        std::sort(links.begin(), links.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
        QCOMPARE(links.size(), 3);
        for (int i = 0; i < links.size(); ++i) {
            QVERIFY(links[i]->isVisible());
            // Each link is 96 pixels wide and steps 99 pixels to the right. For example, the third
            // link (i = 2) starts at 6 + 198 = 204.
            QCOMPARE(links[i]->geometry(), QRect(6 + i * 99, 674, 96, 20));
            QCOMPARE(links[i]->toolTip(),
                     QString::fromStdString(info.linkTargets[static_cast<std::size_t>(i)]));
        }
        // A caption is shown as its text, never as markup.
        QVERIFY(links[0]->text().contains(QStringLiteral("走势&lt;b&gt;图&lt;/b&gt;")));
        // Records the URLs opened for the two schemes, so the activation can be checked without
        // following the link.
        UrlCatcher browser({QStringLiteral("http"), QStringLiteral("https")});
        // The href passed is only "#", yet the label's own target is opened, so the handler goes
        // by the label rather than the activated string.
        emit links[1]->linkActivated(QStringLiteral("#"));
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://127.0.0.1:1/help"))});
    }

    void storedFormulaPeriodsSelectItem_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // Each row gives the stored text and the item the box must show for it.
        QTest::newRow("1") << "1"
                           << "1";
        QTest::newRow("2") << "2"
                           << "2";
        // A full-width digit is read as the same number as its ASCII form.
        QTest::newRow("full-width 2") << "２"
                                      << "2";
        QTest::newRow("3") << "3"
                           << "3";
        // Values without an item fall back to the default instead of a plan of zero periods.
        QTest::newRow("0") << "0"
                           << "3";
        QTest::newRow("7") << "7"
                           << "3";
        QTest::newRow("-1") << "-1"
                            << "3";
        QTest::newRow("not a number") << "abc"
                                      << "3";
    }

    // The value is written through a SettingsFile before the client starts, so the client reads it
    // during start-up.
    void storedFormulaPeriodsSelectItem() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        SettingsFile settings(std::string("澜星吉林快三平刷独胆计划"));
        settings.prepareSettings(folderPath().toStdString());
        // The raw text is written as given, including the values that are not valid items.
        QVERIFY(settings.writeSetting(kFormulaPeriodsKey, stored.toStdString()));
        auto client = startedClient({"--interval", "60"});
        QVERIFY(client);
        QCOMPARE(client->window().formulaPeriodsBox()->currentText(), shown);
        QCOMPARE(client->state().formulaPeriods, shown.toInt());
        // Reading the settings wrote nothing.
        QCOMPARE(readStoredSetting(folderPath(), kFormulaPeriodsKey), stored.toStdString());
    }

    // The item index maps to periods as index + 1. Item 2 is the default of 3 already in force, so
    // choosing it writes nothing.
    void switchFormulaPeriods_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("written");
        QTest::newRow("new choice 1") << 0 << true;
        QTest::newRow("new choice 2") << 1 << true;
        QTest::newRow("choice in force") << 2 << false;
    }

    void switchFormulaPeriods() {
        QFETCH(int, item);
        QFETCH(bool, written);
        auto client = startedClient({"--interval", "60"});
        QVERIFY(client);
        const QString planBefore = client->window().planBox()->toPlainText();
        // Selecting the item alone does not switch anything; the switch takes effect on the button
        // click.
        client->window().formulaPeriodsBox()->setCurrentIndex(item);
        QTest::mouseClick(client->button("超级按钮_期数切换"), Qt::LeftButton);
        QCOMPARE(client->state().formulaPeriods, item + 1);
        QCOMPARE(QFile::exists(kSettingsFile), written);
        // Without a file there is nothing more to read back.
        if (!written) return;
        QCOMPARE(readStoredSetting(folderPath(), kFormulaPeriodsKey), std::to_string(item + 1));
        // The file is GBK on disk, as the family's other programs read it.
        QFile file(kSettingsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The key is looked for in its GBK encoding and must not appear as UTF-8 bytes.
        QVERIFY(bytes.contains(QByteArray::fromStdString(*utf8ToGbk("公式期数"))));
        QVERIFY(!bytes.contains(QByteArray("公式期数")));
        // The plan was rebuilt for the new periods.
        QVERIFY(client->window().planBox()->toPlainText() != planBefore);
    }

    void copyPutsPlanOnClipboard() {
        auto client = startedClient({"--interval", "60"});
        QVERIFY(client);
        // A known previous content, so a copy that does nothing fails the comparison.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(client->button("超级按钮_复制"), Qt::LeftButton);
        const QString plan = client->window().planBox()->toPlainText();
        QVERIFY(plan.contains(QStringLiteral("彩票有风险，投注需谨慎！")));
        QCOMPARE(QApplication::clipboard()->text(), plan);
        // The copy is acknowledged in this balloon label, not through a message.
        QCOMPARE(client->label("气球提示框1")->text(), QStringLiteral("已复制到剪辑版"));
    }

    // Under a locale that writes decimal commas the rate still has its point, in the box and on
    // the clipboard.
    void hitRateKeepsThePointUnderACommaLocale() {
        // The object is held for the whole test; if it could not switch the locale, the case fails
        // with its error.
        const CommaNumericLocale locale;
        QVERIFY2(locale.active(), locale.error().c_str());
        auto client = startedClient({"--interval", "60"});
        QVERIFY(client);
        // The captures are the total periods, the hit periods and the rate text up to the percent
        // sign.
        const QRegularExpression statisticsPattern(
            QStringLiteral("总计(\\d+)期，中(\\d+)期，挂\\d+期，中奖率为([^%]*)%"));
        QRegularExpressionMatch statistics =
            statisticsPattern.match(client->window().planBox()->toPlainText());
        // A whole-number rate has no decimals to show: rebuild the plan until it has some.
        for (int rebuild = 0; rebuild < 20 && statistics.hasMatch() && statistics.captured(1).toInt() > 0 &&
                              statistics.captured(2).toInt() * 100 % statistics.captured(1).toInt() == 0;
             ++rebuild) {
            QTest::mouseClick(client->button("超级按钮_清理计划"), Qt::LeftButton);
            statistics = statisticsPattern.match(client->window().planBox()->toPlainText());
        }
        QVERIFY2(statistics.hasMatch(), qPrintable(client->window().planBox()->toPlainText()));
        const QString rate = statistics.captured(3);
        // Digits, a point and one or two decimals: a comma from the locale fails here.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d{1,2}$")).match(rate).hasMatch(),
                 qPrintable(rate));
        // The text must equal hitRateText for the same hits and total, in that argument order.
        QCOMPARE(rate.toStdString(),
                 hitRateText(statistics.captured(2).toInt(), statistics.captured(1).toInt()));
        QTest::mouseClick(client->button("超级按钮_复制"), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), client->window().planBox()->toPlainText());
    }

    void clearRebuildsPlanAndSaysSo() {
        auto client = startedClient({"--interval", "60"});
        QVERIFY(client);
        // Stale text makes sure the box shown afterwards really comes from the rebuild.
        client->window().planBox()->setPlainText(QStringLiteral("stale"));
        QTest::mouseClick(client->button("超级按钮_清理计划"), Qt::LeftButton);
        // Exactly one message, the confirmation.
        QCOMPARE(client->messages(), std::vector<std::string>{"清理成功！计划已经重新获取。"});
        const QString rebuilt = client->window().planBox()->toPlainText();
        QVERIFY(rebuilt.contains(QStringLiteral("当前计划统计：总计")));
        QVERIFY(rebuilt.contains(QStringLiteral("独胆定1码")));
    }

    // Labels first, then the plan box, then the history row at the top.
    void newDrawReachesLabelsPlanAndHistoryInOrder() {
        // A 3-second interval brings a new draw well within the wait.
        auto client = startedClient({"--interval", "3"});
        QVERIFY(client);
        const QString firstPeriod = client->topPeriod();
        QLabel* periodLabel = client->label("透明标签_当前期号");
        QStringList events;
        // Each handler records the label text at the moment its change happens, so the log shows
        // whether the label was already updated.
        connect(client->window().planBox(), &QPlainTextEdit::textChanged, this,
                [&] { events << QStringLiteral("plan while label shows ") + periodLabel->text(); });
        connect(client->window().historyList()->model(), &QAbstractItemModel::rowsInserted, this,
                [&] { events << QStringLiteral("row while label shows ") + periodLabel->text(); });
        QTRY_VERIFY_WITH_TIMEOUT(client->topPeriod() != firstPeriod, kDrawWaitMilliseconds);
        const QString newPeriod = client->topPeriod();
        const QString shown = QStringLiteral("当前期号：") + newPeriod;
        // value(0) is empty when nothing was logged. Otherwise the first event must be the plan
        // change, with the label already showing the new period.
        QCOMPARE(events.value(0), QStringLiteral("plan while label shows ") + shown);
        QVERIFY(events.contains(QStringLiteral("row while label shows ") + shown));
        // The row insertion is logged after at least one earlier event, the plan change.
        QVERIFY(events.indexOf(QStringLiteral("row while label shows ") + shown) > 0);
        QCOMPARE(client->window().historyList()->topLevelItem(1)->text(0), firstPeriod);
        // The old top row moves down to row 1 and the count grows to 51; no row is dropped for the
        // new one.
        QCOMPARE(client->window().historyList()->topLevelItemCount(), 51);
        const QString numbers = client->window().historyList()->topLevelItem(0)->text(1);
        // The three labels take the characters at positions 0, 2 and 4 of the new row's numbers
        // text.
        QCOMPARE(client->label("透明标签_开奖1")->text(), numbers.mid(0, 1));
        QCOMPARE(client->label("透明标签_开奖3")->text(), numbers.mid(2, 1));
        QCOMPARE(client->label("透明标签_开奖5")->text(), numbers.mid(4, 1));
        // In the state's history the new period sits at index 1, not at index 0.
        QCOMPARE(client->state().drawHistory.at(1).period, newPeriod.toStdString());
    }

    // The countdown goes on without the service, shows the draw as due, and picks up the new
    // draw once the service is back.
    void serviceStoppedAndBack() {
        // A 12-second interval leaves several countdown values between draws to observe.
        auto client = startedClient({"--interval", "12"});
        QVERIFY(client);
        QLabel* drawTime = client->label("透明标签_开奖时间");
        const QString firstPeriod = client->topPeriod();
        // Waiting for a new draw first and then for the due text to clear starts the observation
        // on a fresh countdown.
        QTRY_VERIFY_WITH_TIMEOUT(client->topPeriod() != firstPeriod, kDrawWaitMilliseconds);
        const QString heldPeriod = client->topPeriod();
        QTRY_VERIFY_WITH_TIMEOUT(drawTime->text() != kDrawDue, kDrawWaitMilliseconds);
        // From here on the client cannot reach the service.
        m_drawd->stop();

        QStringList countdown;
        const QDeadlineTimer deadline(kDrawWaitMilliseconds);
        // Polls every 50 ms and records each distinct countdown text until the due text appears.
        while (drawTime->text() != kDrawDue && !deadline.hasExpired()) {
            if (!countdown.contains(drawTime->text())) countdown << drawTime->text();
            QTest::qWait(50);
        }
        QCOMPARE(drawTime->text(), kDrawDue);
        // At least three distinct values show that the countdown kept moving without the service.
        QVERIFY2(countdown.size() >= 3, qPrintable(countdown.join(QLatin1Char(' '))));
        // While the service is away the window keeps saying so and nothing new arrives.
        QTest::qWait(7000);
        QCOMPARE(drawTime->text(), kDrawDue);
        QCOMPARE(client->topPeriod(), heldPeriod);
        QVERIFY(client->messages().empty());

        // After the restart the client must pick up a new draw and leave the due state without
        // being restarted itself.
        QVERIFY2(m_drawd->restart(), m_drawd->error().c_str());
        QTRY_VERIFY_WITH_TIMEOUT(client->topPeriod() != heldPeriod, kDrawWaitMilliseconds);
        QTRY_VERIFY_WITH_TIMEOUT(drawTime->text() != kDrawDue, kDrawWaitMilliseconds);
        QCOMPARE(client->label("透明标签_当前期号")->text(),
                 QStringLiteral("当前期号：") + client->topPeriod());
    }

    // A request that hangs does not freeze the window, and closing the window gives it up.
    void closeDuringHangingRequest() {
        WindowProxy proxy;
        // The service advertises the proxy's address as its public URL, and the proxy is given the
        // service's port only after the service is up.
        QVERIFY2(startDrawd(
                     {"--interval", "3", "--public-url", "http://127.0.0.1:" + std::to_string(proxy.port())}),
                 m_drawd->error().c_str());
        proxy.setTargetPort(static_cast<quint16>(m_drawd->port()));
        auto client =
            std::make_unique<ClientUnderTest>(folderPath(), m_drawd->initUrl(), closedInitUrl());
        QVERIFY(client->start());

        // Counts the client's closed signal; the close is triggered from inside the held request
        // below.
        QSignalSpy closed(&client->client(), &Client::closed);
        QLabel* drawTime = client->label("透明标签_开奖时间");
        PaintCounter paints(drawTime);
        int paintsDuringRequest = 0;
        bool copiedDuringRequest = false;
        int heldWhenClosing = 0;
        // From here on the proxy holds new connections, and connectionHeld fires when one is held.
        proxy.holdNewConnections();
        connect(&proxy, &WindowProxy::connectionHeld, this, [&] {
            // This runs while the client waits for the held request, from its event pump.
            const int before = paints.count;
            // Asking for a repaint and then waiting 200 ms shows whether paints are still
            // delivered while the request hangs.
            drawTime->update();
            QTest::qWait(200);
            paintsDuringRequest = paints.count - before;
            // Clearing first means that a matching clipboard can only come from this copy.
            QApplication::clipboard()->clear();
            QTest::mouseClick(client->button("超级按钮_复制"), Qt::LeftButton);
            copiedDuringRequest =
                QApplication::clipboard()->text() == client->window().planBox()->toPlainText();
            // Records how many connections were held when the proxy released them; exactly 1 is
            // expected. Clicking 图形按钮1 then closes the window.
            heldWhenClosing = proxy.openHeldConnections();
            QTest::mouseClick(client->button("图形按钮1"), Qt::LeftButton);
        });
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, kDrawWaitMilliseconds);
        QCOMPARE(heldWhenClosing, 1);
        QVERIFY(paintsDuringRequest > 0);
        QVERIFY(copiedDuringRequest);
        // Closing the window must also leave the state with its requests stopped and the countdown
        // timer inactive.
        QVERIFY(client->state().requestsStopped());
        QVERIFY(!client->window().isVisible());
        QVERIFY(!client->window().countdownTimer()->isActive());
    }

    // A product sold by bet count: the bet panel, and a typed count brought into the range
    // before it is used and saved.
    void betCountIsClampedUsedAndSaved_data() {
        // The product's range is 10 to 50: typed values outside it are clamped to the nearer end,
        // and values inside it are kept.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("used");
        QTest::newRow("below the range") << "5"
                                         << "10";
        QTest::newRow("lowest") << "10"
                                << "10";
        QTest::newRow("inside") << "33"
                                << "33";
        QTest::newRow("highest") << "50"
                                 << "50";
        QTest::newRow("above the range") << "80"
                                         << "50";
    }

    void betCountIsClampedUsedAndSaved() {
        QFETCH(QString, typed);
        QFETCH(QString, used);
        QVERIFY2(startDrawd({"--interval", "60"}), m_drawd->error().c_str());
        // The fourth argument is the product name that sets the bet range.
        auto client = std::make_unique<ClientUnderTest>(folderPath(), m_drawd->initUrl(), closedInitUrl(),
                                                        "前三直选10-50注");
        QVERIFY(client->start());
        QVERIFY(client->window().findChild<QWidget*>(QStringLiteral("画板1"))->isVisible());
        // With nothing saved the slider starts in the middle of the range.
        QCOMPARE(client->window().betSlider()->value(), 30);
        QCOMPARE(client->window().betCountEdit()->text(), QStringLiteral("30"));
        QCOMPARE(client->state().planController().planName(), std::string("前三直选30注"));
        QVERIFY(!QFile::exists(kSettingsFile));

        // As a user does it: click into the box, type, click the button. The box loses the focus
        // to the button before the button's handler runs.
        QVERIFY(QTest::qWaitForWindowActive(&client->window()));
        QLineEdit* edit = client->window().betCountEdit()->findChild<QLineEdit*>();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_VERIFY(client->window().betCountEdit()->hasFocus());
        // Selecting everything first makes the typed text replace the "30" instead of joining it.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // Only messages raised after this point are examined below.
        const std::size_t messagesBefore = client->messages().size();
        QPushButton* confirm = client->button("按钮_修改注数");
        QTest::mouseClick(confirm, Qt::LeftButton);
        // Proves that the box lost focus to the button, as it does for a real user.
        QVERIFY(confirm->hasFocus());
        QCOMPARE(client->window().betCountEdit()->text(), used);
        QCOMPARE(client->state().planController().planName(), "前三直选" + used.toStdString() + "注");
        // The saved value is the clamped one, not the typed one.
        QCOMPARE(readStoredSetting(folderPath(), kBetCountKey), used.toStdString());
        // Rebuilding the plan may have its own say first; the confirmation comes last, once.
        const std::vector<std::string> said(client->messages().begin() + static_cast<long>(messagesBefore),
                                            client->messages().end());
        QCOMPARE(said.back(), std::string("更改获取注数成功！"));
        QCOMPARE(std::count(said.begin(), said.end(), said.back()), 1);
    }

    // Started from a folder that has since been removed: the defaults apply, and a switch that
    // cannot be saved still switches the plan.
    void startsFromARemovedDirectory() {
        // The service is started before the current folder is moved into the directory that is
        // removed below.
        QVERIFY2(startDrawd({"--interval", "60"}), m_drawd->error().c_str());
        QDir folder(folderPath());
        QVERIFY(folder.mkdir(QStringLiteral("gone")));
        QVERIFY(QDir::setCurrent(folder.filePath(QStringLiteral("gone"))));
        // The current directory now no longer exists, so a relative settings file cannot be
        // written there.
        QVERIFY(folder.rmdir(QStringLiteral("gone")));
        auto client =
            std::make_unique<ClientUnderTest>(folderPath(), m_drawd->initUrl(), closedInitUrl());
        QVERIFY(client->start());
        QVERIFY(client->window().isVisible());
        QCOMPARE(client->window().formulaPeriodsBox()->currentText(), QStringLiteral("3"));
        QCOMPARE(client->state().formulaPeriods, 3);

        const QString planBefore = client->window().planBox()->toPlainText();
        client->window().formulaPeriodsBox()->setCurrentIndex(0);
        QTest::mouseClick(client->button("超级按钮_期数切换"), Qt::LeftButton);
        QCOMPARE(client->state().formulaPeriods, 1);
        QVERIFY(client->window().planBox()->toPlainText() != planBefore);
        QVERIFY(client->window().isVisible());
        // Failing to save the choice raises no message, and the window stays open.
        QVERIFY(client->messages().empty());
    }

    void noServiceEndsTheStart() {
        // Both URLs are closed, so start-up cannot reach a service at all.
        auto client = std::make_unique<ClientUnderTest>(folderPath(), closedInitUrl(), closedInitUrl());
        QVERIFY(!client->start());
        // Exactly one message, beginning with the start-up failure text; the whole message is
        // printed if the prefix differs.
        QCOMPARE(client->messages().size(), std::size_t{1});
        QVERIFY2(QString::fromStdString(client->messages().front())
                     .startsWith(QStringLiteral("初始化连接服务器失败！")),
                 client->messages().front().c_str());
        // The failed start leaves no window, splash or countdown running.
        QVERIFY(!client->window().isVisible());
        QVERIFY(!client->client().splash().isOpen());
        QVERIFY(!client->window().countdownTimer()->isActive());
    }

    // A service with 30 draws: the list still has 50 rows, the last 20 of them empty.
    void shortHistoryFillsWithEmptyRows() {
        // A 3600-second interval keeps any new draw from arriving during the test.
        QVERIFY2(startDrawd({"--interval", "3600"}), m_drawd->error().c_str());
        m_drawd->stop();
        // Trims the store to its newest 30 draws while the service is down.
        QVERIFY(keepNewestDraws(drawdDatabasePath(), 30));
        QVERIFY2(m_drawd->restart(), m_drawd->error().c_str());
        auto client =
            std::make_unique<ClientUnderTest>(folderPath(), m_drawd->initUrl(), closedInitUrl());
        QVERIFY(client->start());
        QTreeWidget* list = client->window().historyList();
        QCOMPARE(list->topLevelItemCount(), 50);
        for (int row = 0; row < 50; ++row) {
            const bool empty = list->topLevelItem(row)->text(0).isEmpty();
            // Rows 0 to 29 hold draws and rows 30 to 49 are empty.
            QCOMPARE(empty, row >= 30);
        }
        // The state's history is padded to 50 entries as well.
        QCOMPARE(client->state().drawHistory.size(), std::size_t{50});
        QVERIFY(client->window().planBox()->toPlainText().contains(QStringLiteral("当前计划统计：总计")));
    }

private:
    // A client started against a fresh k3drawd; null (with the reason printed) when either
    // does not start.
    std::unique_ptr<ClientUnderTest> startedClient(const std::vector<std::string>& drawdArguments) {
        // A service that did not start makes the caller's QVERIFY fail, with the reason already
        // printed.
        if (!startDrawd(drawdArguments)) {
            qWarning("%s", m_drawd->error().c_str());
            return nullptr;
        }
        auto client =
            std::make_unique<ClientUnderTest>(folderPath(), m_drawd->initUrl(), closedInitUrl());
        if (!client->start()) {
            // Only the first message is printed, or "no message" when there is none.
            qWarning("the client did not start: %s",
                     client->messages().empty() ? "no message" : client->messages().front().c_str());
            return nullptr;
        }
        return client;
    }

    // A k3drawd with its database in the test's folder and the arguments; false when it does not
    // come up.
    bool startDrawd(std::vector<std::string> arguments) {
        // The arguments are taken by value, so appending --db leaves the caller's list as it was;
        // each test's database lives in its own folder.
        arguments.insert(arguments.end(), {"--db", drawdDatabasePath().toStdString()});
        // Replaces any earlier service object for this test.
        m_drawd = std::make_unique<DrawdProcess>(arguments);
        // Reports only whether the process is running; the reason is available from error().
        return m_drawd->isRunning();
    }

    QString drawdDatabasePath() const {
        return QDir(folderPath()).filePath(QStringLiteral("k3drawd.sqlite3"));
    }

    // The test's current folder, where the window keeps its settings.
    QString folderPath() const { return QString::fromStdString(m_folder->path().string()); }

    // Owns the temporary current folder for one case; cleanup resets it after the service.
    std::unique_ptr<TempCurrentDir> m_folder;
    // Stays null in cases that never start a service, such as noServiceEndsTheStart.
    std::unique_ptr<DrawdProcess> m_drawd;
};

K3_WINDOW_TEST(WindowClientTest);

}  // namespace k3::test

#include "window_client_test.moc"
