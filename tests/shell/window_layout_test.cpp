// The main window's controls: names, places, sizes, first texts; and the handlers that stay
// inside the window (copy, plan box keys, title drag, bet-count layout).
#include "tests/shell/window_test_registry.h"

#include "shell/window/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace k3::test {

namespace {

// Product name given to every window in these tests; windowFrame expects it back as the window
// title and controlPlaces as the text of the title label.
const QString kProduct = QStringLiteral("澜星吉林快三平刷独胆计划");

// findChild searches all descendants, not just direct children, so controls placed inside panels
// are found too; it returns null when no object has the name, which controlPlaces reports through
// QVERIFY2.
QWidget* control(QWidget& window, const QString& name) { return window.findChild<QWidget*>(name); }

// Picks the one text a row compares: a label's or button's caption, the spin box's shown text or
// the edit's content. Any other widget type, such as panels, combo boxes, sliders, lists or the
// view, gives an empty string, which is why their rows expect {}.
QString textOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
    if (auto* spin = qobject_cast<QSpinBox*>(widget)) return spin->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) return edit->toPlainText();
    return {};
}

}  // namespace

// Each slot builds its own MainWindow, so nothing one test does to a window carries into the next.
class WindowLayoutTest final : public QObject {
    Q_OBJECT

private slots:
    // The window is built frameless, at 50,50 with size 1000x700, and is still hidden after
    // construction.
    void windowFrame() {
        MainWindow window(kProduct);
        QCOMPARE(window.geometry(), QRect(50, 50, 1000, 700));
        QCOMPARE(window.windowTitle(), kProduct);
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!window.isVisible());
    }

    // One row per named control. Geometry is relative to the control's parent, so small values
    // such as 12,4 for 透明标签7 are places inside whatever panel holds it, not in the window.
    void controlPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hidden");
        // The row tag is also the object name that controlPlaces looks up; only the two rows that
        // start hidden pass the last argument.
        const auto row = [](const char* name, QRect geometry, const QString& text, bool hidden = false) {
            QTest::newRow(name) << QString::fromUtf8(name) << geometry << text << hidden;
        };
        row("透明标签_窗口标题", {9, 4, 806, 24}, kProduct);
        row("图形按钮2", {944, 0, 28, 33}, {});
        row("图形按钮1", {972, 0, 28, 33}, {});
        row("透明标签1", {7, 37, 83, 32}, QStringLiteral("实时开奖"));
        row("透明标签_当前期号", {14, 108, 154, 16}, QStringLiteral("当前期号:00000000-00"));
        row("透明标签_开奖1", {193, 99, 27, 28}, QStringLiteral("0"));
        row("透明标签_开奖2", {253, 99, 27, 28}, QStringLiteral("0"));
        row("透明标签_开奖3", {313, 99, 27, 28}, QStringLiteral("0"));
        row("透明标签_开奖4", {373, 99, 27, 28}, QStringLiteral("0"));
        row("透明标签_开奖5", {433, 99, 27, 28}, QStringLiteral("0"));
        row("画板2", {240, 80, 54, 64}, {});
        row("画板3", {354, 80, 58, 64}, {});
        row("透明标签17", {50, 170, 115, 16}, QStringLiteral("开奖剩余时间："));
        row("透明标签_开奖时间", {184, 166, 152, 24}, QStringLiteral("00：00：00"));
        row("编辑框_计划", {5, 222, 530, 396}, {});
        row("画板_期数设置", {332, 222, 186, 32}, {});
        row("透明标签7", {12, 4, 77, 24}, QStringLiteral("公式期数设置"));
        row("组合框_公式期数", {89, 5, 40, 20}, {});
        row("超级按钮_期数切换", {128, 0, 57, 31}, QStringLiteral("切换"));
        // 画板1 starts hidden; betLayoutMovesPlanBoxBelowPanel shows it taking the plan box's old
        // top-left corner.
        row("画板1", {5, 272, 531, 60}, {}, true);
        row("多功能条1", {19, 24, 368, 16}, {});
        row("编辑框_注数", {392, 23, 32, 19}, QStringLiteral("25"));
        row("透明标签5", {443, 22, 17, 20}, QStringLiteral("注"));
        row("按钮_修改注数", {457, 22, 60, 20}, QStringLiteral("确认修改"));
        row("超级按钮_清理计划", {176, 621, 146, 34}, QStringLiteral("清理计划并重新获取"));
        row("超级按钮_复制", {457, 622, 57, 31}, QStringLiteral("复制"));
        row("透明标签2", {546, 37, 182, 32}, QStringLiteral("历史开奖"));
        row("标签1", {546, 69, 180, 25}, QStringLiteral("     开奖期号        开奖号"));
        row("超级列表框_历史开奖", {546, 93, 180, 562}, {});
        row("超文本浏览框1", {736, 42, 259, 613}, {});
        row("超级链接框2", {6, 674, 96, 20}, {}, true);
    }

    void controlPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, hidden);
        MainWindow window(kProduct);
        // The window is shown before checking. isHidden reports an explicit hide, so controls are
        // not counted as hidden merely because their window is not on screen.
        window.show();
        QWidget* widget = control(window, name);
        QVERIFY2(widget, qPrintable(name));
        QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(textOf(widget), text);
        QCOMPARE(widget->isHidden(), hidden);
    }

    // Each panel must both cover a draw-result label and lie above it. For 画板2 at 240,80 size
    // 54x64 (x 240 to 293, y 80 to 143), 透明标签_开奖2 at 253,99 size 27x28 (x 253 to 279, y 99 to 126)
    // lies wholly inside.
    void blankPanelsCoverSeparatorLabels() {
        MainWindow window(kProduct);
        window.show();
        const QList<QPair<QString, QString>> covers = {
            {QStringLiteral("画板2"), QStringLiteral("透明标签_开奖2")},
            {QStringLiteral("画板3"), QStringLiteral("透明标签_开奖4")}};
        for (const auto& [panelName, labelName] : covers) {
            QWidget* panel = control(window, panelName);
            QWidget* label = control(window, labelName);
            // The order in children() is the stacking order of sibling widgets, the last on top;
            // this assumes panel and label share the window as parent.
            QVERIFY(panel->geometry().contains(label->geometry()));
            // The panel is stacked above the label, so the separator is not seen.
            QVERIFY(window.children().indexOf(panel) > window.children().indexOf(label));
        }
    }

    // The formula-period box offers 1, 2 and 3; the history list starts empty with two headed
    // columns 100 and 62 wide; the countdown timer exists by name but stays stopped until
    // something starts it.
    void comboAndListAndTimer() {
        MainWindow window(kProduct);
        QComboBox* periods = window.formulaPeriodsBox();
        QCOMPARE(periods->count(), 3);
        for (int i = 0; i < 3; ++i) QCOMPARE(periods->itemText(i), QString::number(i + 1));
        QTreeWidget* history = window.historyList();
        QCOMPARE(history->columnCount(), 2);
        QCOMPARE(history->headerItem()->text(0), QStringLiteral("开奖期号"));
        QCOMPARE(history->headerItem()->text(1), QStringLiteral("开奖号"));
        QCOMPARE(history->columnWidth(0), 100);
        QCOMPARE(history->columnWidth(1), 62);
        QCOMPARE(history->topLevelItemCount(), 0);
        QCOMPARE(window.countdownTimer()->objectName(), QStringLiteral("时钟_剩余开奖时间"));
        QVERIFY(!window.countdownTimer()->isActive());
    }

    // Clicking copy only emits copyPlanClicked; the balloon comes from a separate showCopyBalloon
    // call. It must share the button's horizontal centre, end above the button's top edge, and
    // hide itself within five seconds.
    void copyBalloonPointsAtCopyButtonAndGoesAway() {
        MainWindow window(kProduct);
        window.show();
        QSignalSpy copies(&window, &MainWindow::copyPlanClicked);
        QWidget* copyButton = control(window, QStringLiteral("超级按钮_复制"));
        QTest::mouseClick(copyButton, Qt::LeftButton);
        QCOMPARE(copies.count(), 1);
        window.showCopyBalloon(QStringLiteral("已复制到剪辑版"));
        auto* balloon = qobject_cast<QLabel*>(control(window, QStringLiteral("气球提示框1")));
        QVERIFY(balloon->isVisible());
        QCOMPARE(balloon->text(), QStringLiteral("已复制到剪辑版"));
        QCOMPARE(balloon->geometry().center().x(), copyButton->geometry().center().x());
        QVERIFY(balloon->geometry().bottom() < copyButton->y());
        QTRY_VERIFY_WITH_TIMEOUT(!balloon->isVisible(), 5000);
    }

    void planBoxKeys_data() {
        QTest::addColumn<QString>("keys");
        // Modifiers are stored as int and turned back into Qt::KeyboardModifiers when the keys are
        // sent.
        QTest::addColumn<int>("modifiers");
        QTest::newRow("letters") << QStringLiteral("abc") << int(Qt::NoModifier);
        QTest::newRow("digits") << QStringLiteral("123") << int(Qt::NoModifier);
        QTest::newRow("space and return") << QStringLiteral(" \r") << int(Qt::NoModifier);
        QTest::newRow("backspace") << QStringLiteral("\b") << int(Qt::NoModifier);
        QTest::newRow("ctrl+x") << QStringLiteral("x") << int(Qt::ControlModifier);
        QTest::newRow("ctrl+v") << QStringLiteral("v") << int(Qt::ControlModifier);
    }

    // Nothing typed changes the plan box; cutting copies the selection and keeps the text.
    void planBoxKeys() {
        QFETCH(QString, keys);
        QFETCH(int, modifiers);
        MainWindow window(kProduct);
        window.show();
        const QString plan = QStringLiteral("第一行计划\n第二行计划");
        window.planBox()->setPlainText(plan);
        window.planBox()->setFocus();
        // With the whole text selected any key the box accepted would replace or delete all of it,
        // so unchanged text shows each key was refused.
        window.planBox()->selectAll();
        // Known clipboard value: a paste would put it into the box, and any copy other than the
        // cut would overwrite it.
        QApplication::clipboard()->setText(QStringLiteral("clipboard before"));
        QTest::keyClicks(window.planBox(), keys, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(window.planBox()->toPlainText(), plan);
        // Only the ctrl+x row expects the full plan on the clipboard, since the selection covers
        // everything; every other row expects the seeded text untouched.
        const bool cut = modifiers == Qt::ControlModifier && keys == QLatin1String("x");
        QCOMPARE(QApplication::clipboard()->text(), cut ? plan : QStringLiteral("clipboard before"));
    }

    void planBoxHasNoContextMenu() {
        MainWindow window(kProduct);
        // With no context menu a right click offers no paste or delete either.
        QCOMPARE(window.planBox()->contextMenuPolicy(), Qt::NoContextMenu);
    }

    // The offscreen platform refuses a system move, so the window follows the mouse itself.
    void titleAreaDragsWindow() {
        MainWindow window(kProduct);
        window.show();
        const QPoint before = window.pos();
        // Press at 300,12, inside the title label (x 9 to 814, y 4 to 27); the move to 340,32 is
        // 40 right and 20 down, so the window must move by exactly 40,20.
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 12));
        // Built by hand so that the move reports the left button held while it happens.
        QMouseEvent move(QEvent::MouseMove, QPointF(340, 32), window.mapToGlobal(QPointF(340, 32)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(340, 32));
        QCOMPARE(window.pos(), before + QPoint(40, 20));
    }

    // applyBetLayout(10, 50) sets the slider range to 10..50 and shows 画板1 at the plan box's old
    // corner 5,222.
    void betLayoutMovesPlanBoxBelowPanel() {
        MainWindow window(kProduct);
        window.applyBetLayout(10, 50);
        window.show();
        QWidget* panel = control(window, QStringLiteral("画板1"));
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->pos(), QPoint(5, 222));
        // The plan box moves down by the panel's 60 plus an 11 gap: top 222+71 = 293, height
        // 396-71 = 325, so its bottom stays at 618.
        QCOMPARE(window.planBox()->geometry(), QRect(5, 222 + 60 + 11, 530, 396 - 60 - 11));
        // The window grows from 700 to 782 high.
        QCOMPARE(window.height(), 782);
        QCOMPARE(window.betSlider()->minimum(), 10);
        QCOMPARE(window.betSlider()->maximum(), 50);
        QCOMPARE(window.betSlider()->value(), 10);
        // Moving the slider to 33 writes 33 into the bet-count edit.
        window.betSlider()->setValue(33);
        QCOMPARE(window.betCountEdit()->text(), QStringLiteral("33"));
    }

    // 图形按钮2 at x 944 minimises; 图形按钮1 at x 972, ending at the window's right edge 1000, closes it
    // and emits closed once.
    void closeButtonClosesAndMinimiseMinimises() {
        MainWindow window(kProduct);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(control(window, QStringLiteral("图形按钮2")), Qt::LeftButton);
        QTRY_VERIFY(window.windowState().testFlag(Qt::WindowMinimized));
        // Restores the window so the close click meets a normal, unminimised window.
        window.showNormal();
        QSignalSpy closed(&window, &MainWindow::closed);
        QTest::mouseClick(control(window, QStringLiteral("图形按钮1")), Qt::LeftButton);
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(closed.count(), 1);
    }
};

K3_WINDOW_TEST(WindowLayoutTest);

}  // namespace k3::test

#include "window_layout_test.moc"
