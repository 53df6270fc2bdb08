// Texts cross here between the program's UTF-8 strings and Qt's.
#include "shell/window/qt_main_view.h"

#include "platform/message_box.h"
#include "shell/core/link_target.h"
#include "shell/window/link_address.h"
#include "shell/window/main_window.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <string>

namespace k3 {

namespace {

// The size is passed explicitly, so a string_view that is not null-terminated converts without
// reading past its end.
QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void QtMainView::setDrawTimeText(std::string_view text) { m_window.drawTimeLabel()->setText(fromUtf8(text)); }

void QtMainView::setCurrentPeriodText(std::string_view text) {
    m_window.currentPeriodLabel()->setText(fromUtf8(text));
}

void QtMainView::setDrawNumberText(int position, std::string_view text) {
    m_window.numberLabel(position)->setText(fromUtf8(text));
}

// Column 0 takes the period and column 1 the numbers. Inserting at index 0 puts the newest row on
// top, and the tree widget owns the item once it is inserted.
void QtMainView::insertHistoryRowAtTop(std::string_view period, std::string_view numbers) {
    auto* row = new QTreeWidgetItem({fromUtf8(period), fromUtf8(numbers)});
    m_window.historyList()->insertTopLevelItem(0, row);
}

void QtMainView::clearHistoryRows() { m_window.historyList()->clear(); }

// A zero or negative interval stops the timer instead of starting one with interval 0, which would
// fire on every pass of the event loop. start also restarts a running timer with the new interval.
void QtMainView::setCountdownInterval(int milliseconds) {
    QTimer* timer = m_window.countdownTimer();
    if (milliseconds <= 0) {
        timer->stop();
        return;
    }
    timer->start(milliseconds);
}

std::string QtMainView::formulaPeriodsText() const {
    return m_window.formulaPeriodsBox()->currentText().toStdString();
}

std::string QtMainView::betCountText() const { return m_window.betCountEdit()->text().toStdString(); }

void QtMainView::setBetCountText(std::string_view text) {
    // toInt gives 0 for text it cannot parse, and QSpinBox then clamps the value to its range.
    m_window.betCountEdit()->setValue(fromUtf8(text).toInt());
}

// Only x, y and width are handed out; the links' height comes from the template inside addLink.
LinkTemplateGeometry QtMainView::linkTemplateGeometry() const {
    const QLabel* link = m_window.linkTemplate();
    return {link->x(), link->y(), link->width()};
}

// The link is a child of the window, so the window owns it. It copies the template's size and
// style sheet and is placed at the caller's left and top.
void QtMainView::addLink(std::string_view caption, std::string_view target, int left, int top) {
    const QLabel* linkTemplate = m_window.linkTemplate();
    auto* link = new QLabel(&m_window);
    link->setObjectName(linkTemplate->objectName() + QStringLiteral("_副本"));
    link->setGeometry(left, top, linkTemplate->width(), linkTemplate->height());
    link->setStyleSheet(linkTemplate->styleSheet());
    // The caption is shown as text; the address never passes through the label's markup.
    link->setText(QStringLiteral("<a href=\"#\" style=\"color:#deb256;\">%1</a>")
                      .arg(fromUtf8(caption).toHtmlEscaped()));
    link->setToolTip(fromUtf8(target));
    const QUrl address = linkAddress(fromUtf8(target));
    const std::string cannotOpen = std::string(kLinkCannotOpenPrefix) + std::string(target);
    // The address and the error text are captured by value. m_messages is captured by reference
    // and must outlive the label, and the connection ends when the label, its context object, is
    // destroyed.
    QObject::connect(link, &QLabel::linkActivated, link, [&messages = m_messages, address, cannotOpen] {
        // The message with the raw target is shown both when the address is not a web address and
        // when the desktop cannot open it.
        if (!isWebAddress(address.toString(QUrl::FullyEncoded).toStdString()) || !QDesktopServices::openUrl(address)) messages.showMessage(cannotOpen);
    });
    // A child created after its parent is shown stays hidden until show is called on it.
    link->show();
}

void QtMainView::openHtmlPage(std::string_view address) {
    m_window.openPage(QUrl(fromUtf8(address)));
}

}  // namespace k3
