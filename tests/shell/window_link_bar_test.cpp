// The links of the link bar: the address a target stands for, and what a click on a link does.
#include "tests/shell/window_test_registry.h"

#include "platform/message_box.h"
#include "shell/window/link_address.h"
#include "shell/window/main_window.h"
#include "shell/window/qt_main_view.h"
#include "tests/shell/window_url_catcher.h"
#include "tests/support/recording_message_boxes.h"

#include <QLabel>
#include <QTest>
#include <QUrl>

namespace k3::test {

// Tests of linkAddress, which turns a link target into an address, and of the link label
// QtMainView adds.
class WindowLinkBarTest final : public QObject {
    Q_OBJECT

private slots:
    // Targets with a scheme are kept, only the scheme lowered (HTTPS to https). Targets without
    // one, whether a bare host, host:port, host with path or a leading //, get http after
    // surrounding blanks are trimmed. example.com:8080 is read as host and port, not as a scheme.
    // linkAddress itself passes mailto, ftp and javascript through; refusing them happens on
    // click.
    void address_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("address");
        QTest::newRow("http") << "http://example.com/a?b=1"
                              << "http://example.com/a?b=1";
        QTest::newRow("https upper case") << "HTTPS://example.com/"
                                          << "https://example.com/";
        QTest::newRow("host only") << "www.example.com"
                                   << "http://www.example.com";
        QTest::newRow("host and path") << "www.example.com/开奖?d=1"
                                       << "http://www.example.com/开奖?d=1";
        QTest::newRow("host and port") << "example.com:8080"
                                       << "http://example.com:8080";
        QTest::newRow("host, port and path") << "localhost:8080/a"
                                             << "http://localhost:8080/a";
        QTest::newRow("blanks around") << "  www.example.com  "
                                       << "http://www.example.com";
        QTest::newRow("without scheme, with slashes") << "//example.com/a"
                                                      << "http://example.com/a";
        QTest::newRow("mailto") << "mailto:help@example.com"
                                << "mailto:help@example.com";
        QTest::newRow("ftp") << "ftp://example.com/file"
                             << "ftp://example.com/file";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "javascript:alert(1)";
    }

    void address() {
        QFETCH(QString, target);
        QFETCH(QString, address);
        // Compared as QUrl, so both sides are parsed the same way; the path with 开奖 need not match
        // byte for byte.
        QCOMPARE(linkAddress(target), QUrl(address));
    }

    // A target without a scheme opens as an http address; one that still cannot be opened says
    // so, and nothing reaches the desktop.
    void clickOpensOrSaysSo_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("message");
        // The catcher accepts mailto and file too, so when those rows see nothing opened, the
        // refusal comes from the view, not from a missing handler. An empty target still gives a
        // message, with nothing after the colon.
        QTest::newRow("https") << "https://example.com/help"
                               << "https://example.com/help" << QString();
        QTest::newRow("without scheme") << "www.example.com/trend"
                                        << "http://www.example.com/trend" << QString();
        QTest::newRow("mailto") << "mailto:help@example.com" << QString()
                                << "无法打开链接：mailto:help@example.com";
        QTest::newRow("file") << "file:///etc/passwd" << QString() << "无法打开链接：file:///etc/passwd";
        QTest::newRow("nothing") << "" << QString() << "无法打开链接：";
    }

    void clickOpensOrSaysSo() {
        QFETCH(QString, target);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        MainWindow window(QStringLiteral("产品"));
        RecordingMessageBoxes messages;
        QtMainView view(window, messages);
        // Adds the link at 6,674, the place of the hidden 超级链接框2, under the name 超级链接框2_副本.
        view.addLink("帮助", target.toStdString(), 6, 674);
        auto* link = window.findChild<QLabel*>(QStringLiteral("超级链接框2_副本"));
        QVERIFY(link);
        UrlCatcher browser({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                            QStringLiteral("file")});
        // Emitted with # as the link text, so whatever opens must come from the target given to
        // addLink, not from the signal's argument.
        emit link->linkActivated(QStringLiteral("#"));
        QCOMPARE(browser.opened, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)});
        const std::vector<std::string> expected =
            message.isEmpty() ? std::vector<std::string>{} : std::vector<std::string>{message.toStdString()};
        QCOMPARE(messages.messages(), expected);
    }
};

K3_WINDOW_TEST(WindowLinkBarTest);

}  // namespace k3::test

#include "window_link_bar_test.moc"
