// A link-bar target as the address the desktop is asked to open.
#pragma once

#include <QString>
#include <QUrl>

namespace k3 {

// The target as written when it names its scheme ("https://…", "mailto:…"); otherwise
// ("www.example.com", "example.com:8080/a") the same text taken as an http address.
QUrl linkAddress(const QString& target);

}  // namespace k3
