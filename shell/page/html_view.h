// The HTML view "超文本浏览框1" on Qt WebEngine. It loads the start-up page; once the window is
// ready it hands the links the user follows to the desktop's browser.
#pragma once

#include "shell/page/page_view.h"

#include <QElapsedTimer>
#include <QUrl>
#include <QWebEngineView>

namespace k3 {

class HtmlView final : public QWebEngineView, public PageView {
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void open(const QUrl& address) override { setUrl(address); }
    void setWindowReady(bool ready) override;
    void whenLoaded(std::function<void(bool ok)> loaded) override;
    bool windowReady() const { return m_windowReady; }

    // Whether a link-clicked navigation or a new window is the user's doing: the engine reports
    // a page's script that follows a link or sets its address as a clicked link too, so only a
    // navigation shortly after the user pressed a mouse button or a key in the view counts.
    // One action of the user counts for one navigation.
    bool takeUserAction();

signals:
    // The desktop was asked to open this address.
    void openedOutside(const QUrl& url);

protected:
    // The engine's widgets come and go as children of the view; each is watched for the
    // user's mouse buttons and keys.
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class GuardedPage;
    class HandoverPage;

    bool m_windowReady = false;
    QElapsedTimer m_sinceUserAction;  // invalid while no action is waiting for its navigation
};

}  // namespace k3
