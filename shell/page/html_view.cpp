// The HTML view and its navigation guard.
#include "shell/page/html_view.h"

#include "shell/core/link_target.h"
#include "shell/core/navigation_policy.h"

#include <QChildEvent>
#include <QDesktopServices>
#include <QUrl>
#include <QWebEnginePage>

#include <string>

namespace k3 {

namespace {

bool isUserAction(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
            return true;
        default:
            return false;
    }
}

std::string addressText(const QUrl& url) { return url.toString(QUrl::FullyEncoded).toStdString(); }

void openOutside(HtmlView& view, const QUrl& url) {
    QDesktopServices::openUrl(url);
    emit view.openedOutside(url);
}

}  // namespace

// A short-lived page for a link that opens a new window: it never loads anything, passes the
// first address to the guard and goes away.
class HtmlView::HandoverPage final : public QWebEnginePage {
public:
    explicit HandoverPage(HtmlView& view) : QWebEnginePage(&view), m_view(view) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        // A window the page opens by itself is not opened at all.
        if (m_view.takeUserAction() && isWebAddress(addressText(url))) openOutside(m_view, url);
        deleteLater();
        return false;
    }

private:
    HtmlView& m_view;
};

// The page of the view: asks the guard before every navigation.
class HtmlView::GuardedPage final : public QWebEnginePage {
public:
    explicit GuardedPage(HtmlView& view) : QWebEnginePage(&view), m_view(view) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        // The view has no address bar: a typed navigation is one the program asked for. Server
        // redirects, refreshes and script reloads come as redirects.
        const bool userStarted = (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted) &&
                                 m_view.takeUserAction();
        switch (decideNavigation(
            {m_view.windowReady(), isMainFrame, userStarted, addressText(url), addressText(this->url())})) {
            case NavigationDecision::Allow:
                return true;
            case NavigationDecision::OpenOutside:
                openOutside(m_view, url);
                return false;
            case NavigationDecision::Refuse:
                return false;
        }
        return false;
    }

    // A link that asks for a new window is treated like one followed in the view.
    QWebEnginePage* createWindow(WebWindowType) override { return new HandoverPage(m_view); }

private:
    HtmlView& m_view;
};

HtmlView::HtmlView(QWidget* parent) : QWebEngineView(parent) {
    setPage(new GuardedPage(*this));
    setContextMenuPolicy(Qt::NoContextMenu);
}

void HtmlView::setWindowReady(bool ready) { m_windowReady = ready; }

void HtmlView::whenLoaded(std::function<void(bool ok)> loaded) {
    connect(this, &QWebEngineView::loadFinished, this, std::move(loaded));
}

bool HtmlView::takeUserAction() {
    const bool recent = m_sinceUserAction.isValid() && m_sinceUserAction.elapsed() <= kUserActionMilliseconds;
    m_sinceUserAction.invalidate();
    return recent;
}

bool HtmlView::event(QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

bool HtmlView::eventFilter(QObject* watched, QEvent* event) {
    if (isUserAction(event)) m_sinceUserAction.start();
    return QWebEngineView::eventFilter(watched, event);
}

}  // namespace k3
