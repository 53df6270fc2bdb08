// The splash window's two controls and its close rule.
#include "shell/window/splash_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace k3 {

// A top-level window with no parent that reports a close by the user to its owner's signal.
// m_closingByProgram tells it apart from a close the program asks for.
class SplashWindow::Window final : public QWidget {
public:
    explicit Window(SplashWindow& owner) : QWidget(nullptr, Qt::Window), m_owner(owner) {
        setObjectName(QStringLiteral("启动窗口"));
        setWindowTitle(QStringLiteral("正在连接"));
        setGeometry(50, 50, 300, 184);
        // The fixed 300 by 184 size is filled by the picture, from y 51 to 144, and the message
        // label, from 144 to 184.
        setFixedSize(300, 184);
        setStyleSheet(QStringLiteral("QWidget#启动窗口 { background: #0a1634; }"));
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("图片框1"));
        picture->setGeometry(0, 51, 300, 93);
        picture->setPixmap(QPixmap(QStringLiteral(":/assets/splash.png")));
        m_message = new QLabel(this);
        m_message->setObjectName(QStringLiteral("标签1"));
        m_message->setGeometry(0, 144, 300, 40);
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setText(QStringLiteral("正在获取网络数据,请稍后……"));
        m_message->setStyleSheet(QStringLiteral("color: #f0e4c8; font-size: 13px;"));
    }

    void setMessage(const QString& message) { m_message->setText(message); }
    // The flag must be set before close(), because closeEvent runs inside that call.
    void closeByProgram() {
        m_closingByProgram = true;
        close();
    }

protected:
    // Every close is accepted; only one the program did not ask for emits closedByUser.
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        if (!m_closingByProgram) emit m_owner.closedByUser();
    }

private:
    SplashWindow& m_owner;
    QLabel* m_message = nullptr;
    bool m_closingByProgram = false;
};

// Closing through close() sets the program flag first, so destroying the owner emits no
// closedByUser.
SplashWindow::~SplashWindow() { close(); }

bool SplashWindow::show(std::string_view message) {
    if (isOpen()) return false;
    auto* window = new Window(*this);
    // Qt deletes the window after it closes, and the QPointer then reads null, so isOpen turns
    // false without further bookkeeping.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setMessage(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
    m_window = window;
    window->show();
    // Lets the window paint before the caller goes on with its own work.
    QCoreApplication::processEvents();
    return true;
}

bool SplashWindow::close() {
    if (!isOpen()) return false;
    // The static_cast holds because show is the only place m_window is set, always to a Window.
    // Clearing the pointer before closing makes isOpen false already while the close runs.
    auto* window = static_cast<Window*>(m_window.data());
    m_window.clear();
    window->closeByProgram();
    return true;
}

}  // namespace k3
