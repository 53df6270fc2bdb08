// Telling a link target that names its scheme from one that starts with its host.
#include "shell/window/link_address.h"

#include <QRegularExpression>

namespace k3 {

QUrl linkAddress(const QString& target) {
    // A scheme is a letter, then letters, digits, "+", "-" or ".", then ":". Digits alone after
    // the colon are a port instead (example.com:8080).
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d+(?:[/?#]|$))"));
    const QString text = target.trimmed();
    if (scheme.match(text).hasMatch()) return QUrl(text);
    if (text.startsWith(QLatin1String("//"))) return QUrl(QStringLiteral("http:") + text);
    return QUrl(QStringLiteral("http://") + text);
}

}  // namespace k3
