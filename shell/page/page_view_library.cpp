// The library's entry points, looked up by name by the window that loads it.
#include "shell/page/html_view.h"
#include "shell/page/page_view.h"

extern "C" {

__attribute__((visibility("default"))) int k3PageViewVersion() { return k3::kPageViewVersion; }

__attribute__((visibility("default"))) k3::PageView* k3CreatePageView(QWidget* parent) {
    return new k3::HtmlView(parent);
}

}
