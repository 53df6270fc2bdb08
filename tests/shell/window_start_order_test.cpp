// The client's start-up order against a real k3drawd: the splash and the main window come
// before the HTML engine, whose page the start-up asked for loads once the window is on screen.
#include "tests/shell/window_test_registry.h"

#include "shell/page/html_view.h"
#include "tests/shell/window_client_under_test.h"
#include "tests/support/closed_init_url.h"
#include "tests/support/drawd_process.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

namespace k3::test {

namespace {

int engineViews() {
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets()) count += qobject_cast<QWebEngineView*>(widget) ? 1 : 0;
    return count;
}

// Notes, in order, the first show of the splash and of the main window and the main window's
// first paint, each with the number of HTML views in the program at that moment.
class StartWatcher final : public QObject {
public:
    StartWatcher() { qApp->installEventFilter(this); }
    ~StartWatcher() override { qApp->removeEventFilter(this); }

    void note(const QString& step) {
        if (!steps.contains(step)) steps << step;
        views << engineViews();
    }

    QStringList steps;
    QList<int> views;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        const QString name = watched->objectName();
        if (event->type() == QEvent::Show && name == QStringLiteral("启动窗口") && !seen(name + " shown"))
            note(name + " shown");
        if (event->type() == QEvent::Show && name == QStringLiteral("主窗口") && !seen(name + " shown"))
            note(name + " shown");
        if (event->type() == QEvent::Paint && name == QStringLiteral("主窗口") && !seen(name + " painted"))
            note(name + " painted");
        return false;
    }

private:
    bool seen(const QString& step) const { return steps.contains(step); }
};

}  // namespace

class WindowStartOrderTest final : public QObject {
    Q_OBJECT

private slots:
    void init() { m_folder = std::make_unique<TempCurrentDir>(); }
    void cleanup() { m_folder.reset(); }

    void engineStartsAfterTheWindowIsOnScreen() {
        DrawdProcess drawd({"--interval", "60", "--db", m_folder->path().string() + "/k3drawd.sqlite3"});
        QVERIFY2(drawd.isRunning(), drawd.error().c_str());
        StartWatcher watcher;
        ClientUnderTest client(QString::fromStdString(m_folder->path().string()), drawd.initUrl(),
                               closedInitUrl());
        QSignalSpy started(&client.window(), &MainWindow::pageStarted);
        QSignalSpy loaded(&client.window(), &MainWindow::pageLoaded);
        QObject::connect(&client.window(), &MainWindow::pageStarted, &watcher,
                         [&watcher] { watcher.note(QStringLiteral("page started")); });

        QVERIFY(client.start());
        // The whole start-up ran, the newest draw is shown, and still no engine.
        QVERIFY(client.window().isVisible());
        QCOMPARE(client.window().historyList()->topLevelItemCount(), 50);
        QCOMPARE(client.window().pageView(), nullptr);
        QCOMPARE(engineViews(), 0);
        QWidget* pageArea = client.window().findChild<QWidget*>(QStringLiteral("超文本浏览框1"));
        QVERIFY(pageArea && pageArea->isVisible());
        QCOMPARE(pageArea->geometry(), QRect(736, 42, 259, 613));

        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 20000);
        const QStringList expected{QStringLiteral("启动窗口 shown"), QStringLiteral("主窗口 shown"),
                                   QStringLiteral("主窗口 painted"), QStringLiteral("page started")};
        QCOMPARE(watcher.steps.mid(0, 4), expected);
        QCOMPARE(watcher.views.mid(0, 3), (QList<int>{0, 0, 0}));

        // The view fills the page area and loads the page the start-up asked for, with the
        // window's link rule in force.
        QVERIFY(client.window().pageView());
        HtmlView* view = qobject_cast<HtmlView*>(client.window().pageView()->widget());
        QVERIFY(view);
        QCOMPARE(view->parentWidget(), pageArea);
        QCOMPARE(view->geometry(), QRect(QPoint(0, 0), pageArea->size()));
        QVERIFY(view->windowReady());
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
        QVERIFY(loaded.at(0).at(0).toBool());
        QCOMPARE(view->url().path(), QStringLiteral("/advert"));
        QCOMPARE(view->url().port(), drawd.port());
        QCOMPARE(started.count(), 1);
    }

private:
    std::unique_ptr<TempCurrentDir> m_folder;
};

K3_WINDOW_TEST(WindowStartOrderTest);

}  // namespace k3::test

#include "window_start_order_test.moc"
