// Which addresses may leave the program for the desktop's browser; the window and its HTML view
// both ask.
#pragma once

#include <QString>
#include <QUrl>

namespace k3 {

// An http or https address with a host: the only kind that leaves the program.
inline bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

}  // namespace k3
