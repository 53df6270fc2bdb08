// Loads the library of the HTML view (shell/page) when the window first needs its page.
#pragma once

#include "shell/page/page_view.h"

#include <QWidget>

namespace k3 {

// A new view, child of parent; nullptr, with the reason on standard error, when the library is
// missing, cannot be loaded or was built from another version of the view's interface. The
// library is looked for in the process first (a program linked with it), then beside the
// executable, then where the package installs it.
PageView* loadPageView(QWidget* parent);

}  // namespace k3
