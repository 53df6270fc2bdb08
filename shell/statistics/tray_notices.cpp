/*
 * Keeps the tray icon, its menu and the desktop notices, and turns menu choices and icon clicks
 * into signals for the companion. The menu is made even where no system tray exists; m_icon then
 * stays null, so show, hide, setNewestDraw and notify each check it first. The tooltip text and
 * the noticeRaised signal still happen without a tray.
 */
#include "shell/statistics/tray_notices.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace k3 {
namespace {

// Each tray message asks to stay for this long; the desktop may ignore the hint.
constexpr int kNoticeMilliseconds = 8000;

}  // namespace

TrayNotices::TrayNotices(QObject* parent) : QObject(parent), m_menu(std::make_unique<QMenu>()) {
    m_menu->addAction(QStringLiteral("统计"), this, &TrayNotices::statisticsRequested);
    m_menu->addAction(QStringLiteral("显示主窗口"), this, &TrayNotices::mainWindowRequested);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    m_icon = new QSystemTrayIcon(QIcon(QStringLiteral(":/assets/icon_48.png")), this);
    m_icon->setContextMenu(m_menu.get());
    // A single or double click on the icon brings back the main window; other activations, such as
    // the context click, are left to the menu.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit mainWindowRequested();
    });
}

TrayNotices::~TrayNotices() = default;

void TrayNotices::show() {
    if (m_icon) m_icon->show();
}

void TrayNotices::hide() {
    if (m_icon) m_icon->hide();
}

void TrayNotices::setNewestDraw(const DrawRecord& draw) {
    // The tooltip text is kept even when there is no tray icon to show it.
    m_toolTip = QString::fromStdString(newestDrawToolTip(draw));
    if (m_icon) m_icon->setToolTip(m_toolTip);
}

void TrayNotices::notify(const std::vector<Notice>& notices) {
    for (const Notice& notice : notices) {
        const QString title = QString::fromStdString(notice.title);
        const QString text = QString::fromStdString(notice.text);
        // noticeRaised is emitted for every notice, whether or not a tray icon exists.
        emit noticeRaised(title, text);
        if (m_icon) m_icon->showMessage(title, text, QSystemTrayIcon::Information, kNoticeMilliseconds);
    }
}

}  // namespace k3
