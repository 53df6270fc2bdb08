// The HTML view: which navigations go ahead, which stay and which leave for the desktop.
#include "tests/shell/window_test_registry.h"

#include "shell/page/html_view.h"
#include "shell/window/main_window.h"
#include "tests/shell/window_url_catcher.h"
#include "tests/support/loopback_server.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <map>
#include <mutex>
#include <string>

namespace k3::test {

namespace {

const QString kAdvert = QStringLiteral("http://127.0.0.1:19200/advert");

// Pages on 127.0.0.1 that move on by themselves, and one with a link to click; it counts the
// requests of every path.
class PageServer {
public:
    PageServer() {
        httplib::Server& routes = m_server.routes();
        routes.set_logger([this](const httplib::Request& request, const httplib::Response&) {
            const std::lock_guard lock(m_mutex);
            ++m_requests[request.path];
        });
        routes.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/target");
        });
        routes.Get("/moved-twice", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/moved", 301);
        });
        page(routes, "/target", "<p>target</p>");
        page(routes, "/refreshing", "<meta http-equiv='refresh' content='1'><p>refreshing</p>");
        page(routes, "/refresh-on", "<meta http-equiv='refresh' content='0; url=/target'><p>moving</p>");
        page(routes, "/reloading", "<script>setTimeout(() => location.reload(), 300);</script>");
        page(routes, "/script-on", "<script>setTimeout(() => { location.href = '/target'; }, 300);</script>");
        page(
            routes, "/script-click",
            "<a id='l' href='/target'>next</a><script>setTimeout(() => document.getElementById('l').click(), "
            "300);</script>");
        page(
            routes, "/pop-up",
            "<script>setTimeout(() => { window.open('/target'); document.title = 'asked'; }, 300);</script>");
        page(routes, "/link", "<body style='margin:0'>" + bigLink("") + "</body>");
        page(routes, "/new-window-link", "<body style='margin:0'>" + bigLink(" target='_blank'") + "</body>");
        m_server.start();
    }

    QUrl url(const QString& path) const {
        return QUrl(QString::fromStdString(m_server.url(path.toStdString())));
    }
    QUrl url(const char* path) const { return url(QString::fromUtf8(path)); }

    int requests(const QString& path) const {
        const std::lock_guard lock(m_mutex);
        const auto found = m_requests.find(path.toStdString());
        return found == m_requests.end() ? 0 : found->second;
    }

private:
    // A link to /target that covers the top of the view.
    static std::string bigLink(const std::string& attributes) {
        return "<a href='/target'" + attributes + " style='display:block;width:250px;height:300px'>link</a>";
    }

    static void page(httplib::Server& routes, const char* path, const std::string& body) {
        routes.Get(path, [body](const httplib::Request&, httplib::Response& response) {
            response.set_content(
                "<!DOCTYPE html><html><head><meta charset='utf-8'></head>" + body + "</html>",
                "text/html; charset=utf-8");
        });
    }

    LoopbackServer m_server;
    mutable std::mutex m_mutex;
    std::map<std::string, int> m_requests;
};

}  // namespace

class WindowHtmlViewTest final : public QObject {
    Q_OBJECT

private slots:
    // After the window is ready a link the user clicks leaves the view, which keeps its page;
    // so does one that asks for a new window.
    void readyViewKeepsItsPage_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("link") << "/link";
        QTest::newRow("link to a new window") << "/new-window-link";
    }

    void readyViewKeepsItsPage() {
        QFETCH(QString, page);
        PageServer server;
        HtmlView view;
        view.resize(259, 613);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy loads(&view, &QWebEngineView::loadFinished);
        view.setUrl(server.url(page));
        QTRY_COMPARE_WITH_TIMEOUT(loads.count(), 1, 20000);
        QVERIFY(loads.at(0).at(0).toBool());

        view.setWindowReady(true);
        m_catcher.opened.clear();
        QSignalSpy opened(&view, &HtmlView::openedOutside);
        QTRY_VERIFY_WITH_TIMEOUT(view.focusProxy() != nullptr, 20000);
        clickLinkUntilOpened(view);
        QTRY_COMPARE_WITH_TIMEOUT(m_catcher.opened, QList<QUrl>{server.url("/target")}, 20000);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(view.url(), server.url(page));
        QCOMPARE(server.requests(QStringLiteral("/target")), 0);
    }

    // A window the page opens by itself, with no click of the user, is not opened anywhere.
    void pageOpensNoWindowByItself() {
        PageServer server;
        HtmlView view;
        view.resize(259, 613);
        view.show();
        view.setWindowReady(true);
        m_catcher.opened.clear();
        view.setUrl(server.url("/pop-up"));
        QTRY_COMPARE_WITH_TIMEOUT(view.title(), QStringLiteral("asked"), 20000);
        QTest::qWait(500);
        QCOMPARE(m_catcher.opened, QList<QUrl>{});
        QCOMPARE(view.url(), server.url("/pop-up"));
        QCOMPARE(server.requests(QStringLiteral("/target")), 0);
    }

    // The start-up page may arrive only after the window is ready; the program's own load still
    // goes ahead.
    void programLoadAfterReadyGoesAhead() {
        HtmlView view;
        view.show();
        view.setWindowReady(true);
        QSignalSpy loads(&view, &QWebEngineView::loadFinished);
        QSignalSpy opened(&view, &HtmlView::openedOutside);
        view.setUrl(QUrl(QStringLiteral("data:text/html,<p>start</p>")));
        QTRY_COMPARE_WITH_TIMEOUT(loads.count(), 1, 20000);
        QVERIFY(loads.at(0).at(0).toBool());
        QCOMPARE(opened.count(), 0);
    }

    // Pages that move on by themselves after the window is ready: the view follows them and
    // the desktop's browser is never asked.
    void pageMovesOnInsideTheView_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("loads");  // requests of the shown page to wait for
        QTest::newRow("server redirect") << "/moved"
                                         << "/target" << 1;
        QTest::newRow("redirect chain") << "/moved-twice"
                                        << "/target" << 1;
        QTest::newRow("refresh to itself") << "/refreshing"
                                           << "/refreshing" << 3;
        QTest::newRow("refresh to the next page") << "/refresh-on"
                                                  << "/target" << 1;
        QTest::newRow("script reloads") << "/reloading"
                                        << "/reloading" << 3;
        QTest::newRow("script moves on") << "/script-on"
                                         << "/target" << 1;
        QTest::newRow("script follows a link") << "/script-click"
                                               << "/target" << 1;
    }

    void pageMovesOnInsideTheView() {
        QFETCH(QString, start);
        QFETCH(QString, shown);
        QFETCH(int, loads);
        PageServer server;
        HtmlView view;
        view.resize(259, 613);
        view.show();
        // The start-up page may arrive only after the window is ready.
        view.setWindowReady(true);
        m_catcher.opened.clear();
        QSignalSpy opened(&view, &HtmlView::openedOutside);
        view.setUrl(server.url(start));
        QTRY_VERIFY_WITH_TIMEOUT(server.requests(shown) >= loads, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(view.url().path(), shown, 20000);
        QCOMPARE(m_catcher.opened, QList<QUrl>{});
        QCOMPARE(opened.count(), 0);
    }

    // The window starts its view only once it is on screen; the page asked for before then, its
    // redirect and a link the user follows later behave as in a view that was there from the
    // start.
    void windowStartsItsViewWithTheSameRules() {
        PageServer server;
        MainWindow window(QStringLiteral("澜星吉林快三平刷独胆计划"));
        window.openPage(server.url("/moved"));
        window.setPageReady(true);
        QCOMPARE(window.pageView(), nullptr);
        m_catcher.opened.clear();
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.pageView() != nullptr, 20000);
        auto* view = qobject_cast<HtmlView*>(window.pageView()->widget());
        QVERIFY(view);
        QVERIFY(view->windowReady());
        QSignalSpy opened(view, &HtmlView::openedOutside);
        QTRY_COMPARE_WITH_TIMEOUT(view->url().path(), QStringLiteral("/target"), 20000);
        QCOMPARE(server.requests(QStringLiteral("/moved")), 1);

        QSignalSpy loads(&window, &MainWindow::pageLoaded);
        window.openPage(server.url("/link"));
        QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty(), 20000);
        QVERIFY(loads.last().at(0).toBool());
        QCOMPARE(m_catcher.opened, QList<QUrl>{});
        QCOMPARE(opened.count(), 0);
        const int targetRequests = server.requests(QStringLiteral("/target"));
        QTRY_VERIFY_WITH_TIMEOUT(view->focusProxy() != nullptr, 20000);
        clickLinkUntilOpened(*view);
        QTRY_COMPARE_WITH_TIMEOUT(m_catcher.opened, QList<QUrl>{server.url("/target")}, 20000);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(view->url(), server.url("/link"));
        QCOMPARE(server.requests(QStringLiteral("/target")), targetRequests);
    }

private:
    // Clicks the link at the top left of the page until the desktop is asked to open something:
    // on a busy machine a click can come before the engine has laid the page out, and then
    // meets no link. Each click is given 3 s to have its effect before the next.
    void clickLinkUntilOpened(QWebEngineView& view) {
        bool opened = false;
        for (int attempt = 0; attempt < 20 && !opened; ++attempt) {
            QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, QPoint(60, 40));
            opened = QTest::qWaitFor([this] { return !m_catcher.opened.isEmpty(); }, 3000);
        }
    }

    UrlCatcher m_catcher{{QStringLiteral("http")}};
};

K3_WINDOW_TEST(WindowHtmlViewTest);

}  // namespace k3::test

#include "window_html_view_test.moc"
