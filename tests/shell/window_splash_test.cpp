// The splash: its controls, show and close answering whether they did anything, and closing it
// by hand asking for the end of the program.
#include "tests/shell/window_test_registry.h"

#include "shell/window/splash_window.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace k3::test {

// The splash tests need no drawd and no client; each builds its own SplashWindow and checks what
// its show and close return and which signal fires.
class WindowSplashTest final : public QObject {
    Q_OBJECT

private slots:
    // The layout is fixed in pixels: the picture runs from y 51 to 144 (51+93), and the message
    // label from 144 to 184 (144+40), which is the bottom edge of the 300x184 window.
    void showsPictureAndMessage() {
        SplashWindow splash;
        QVERIFY(splash.show("正在连接服务器……"));
        QWidget* window = splash.window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->geometry(), QRect(50, 50, 300, 184));
        auto* picture = window->findChild<QLabel*>(QStringLiteral("图片框1"));
        QVERIFY(picture);
        QCOMPARE(picture->geometry(), QRect(0, 51, 300, 93));
        QVERIFY(!picture->pixmap().isNull());
        auto* message = window->findChild<QLabel*>(QStringLiteral("标签1"));
        QCOMPARE(message->geometry(), QRect(0, 144, 300, 40));
        QCOMPARE(message->text(), QStringLiteral("正在连接服务器……"));
    }

    // A second show while the splash is open returns false and leaves the first message in the
    // label.
    void secondShowKeepsMessage() {
        SplashWindow splash;
        QVERIFY(splash.show("第一条"));
        QVERIFY(!splash.show("第二条"));
        QCOMPARE(splash.window()->findChild<QLabel*>(QStringLiteral("标签1"))->text(),
                 QStringLiteral("第一条"));
    }

    // close answers false with nothing open, true once after a show, and false again after that;
    // closing through close() never emits closedByUser.
    void closeTwice() {
        SplashWindow splash;
        QSignalSpy byUser(&splash, &SplashWindow::closedByUser);
        QVERIFY(!splash.close());
        QVERIFY(splash.show("正在连接服务器……"));
        QVERIFY(splash.close());
        QVERIFY(!splash.isOpen());
        QVERIFY(!splash.close());
        QCOMPARE(byUser.count(), 0);
    }

    // Closing the window directly, not through close(), emits closedByUser once; afterwards the
    // splash is either no longer open or its window is hidden.
    void closingByHandAsksToEnd() {
        SplashWindow splash;
        QSignalSpy byUser(&splash, &SplashWindow::closedByUser);
        splash.show("正在连接服务器……");
        splash.window()->close();
        QCOMPARE(byUser.count(), 1);
        QVERIFY(!splash.isOpen() || !splash.window()->isVisible());
    }
};

K3_WINDOW_TEST(WindowSplashTest);

}  // namespace k3::test

#include "window_splash_test.moc"
