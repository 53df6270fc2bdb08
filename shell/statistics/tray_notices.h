// The tray icon: its tooltip names the newest draw, its menu opens the statistics and the main
// window, and it shows the notices the user switched on. Where the desktop has no tray there is
// no icon and everything else works as before.
#pragma once

#include "draws/draw_record.h"
#include "stats/draw_notices.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QMenu;
class QSystemTrayIcon;

namespace k3 {

class TrayNotices final : public QObject {
    Q_OBJECT
public:
    explicit TrayNotices(QObject* parent = nullptr);
    ~TrayNotices() override;

    // Shows the icon when the desktop has a tray.
    void show();
    void hide();
    bool hasIcon() const { return m_icon != nullptr; }

    void setNewestDraw(const DrawRecord& draw);
    QString toolTip() const { return m_toolTip; }
    void notify(const std::vector<Notice>& notices);

signals:
    void statisticsRequested();
    void mainWindowRequested();
    // Every notice, whether or not a tray shows it.
    void noticeRaised(const QString& title, const QString& text);

private:
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_icon = nullptr;
    QString m_toolTip;
};

}  // namespace k3
