// The client's way of loading its HTML view, run as the client runs it: a program not linked
// with the view's library. "beside" (the program sits beside the library): a view is made and
// loads a page. "missing" (a copy of the program in a folder without it): no view, the reason
// on standard error, and the program goes on.
#include "shell/window/page_engine.h"
#include "shell/window/page_view_loader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

int checkBeside() {
    QWidget parent;
    k3::PageView* view = k3::loadPageView(&parent);
    if (!view) {
        std::puts("FAILED: no view from the library beside the program");
        return 1;
    }
    if (view->widget()->parentWidget() != &parent) {
        std::puts("FAILED: the view is not the parent's child");
        return 1;
    }
    int loads = 0;
    bool succeeded = false;
    view->whenLoaded([&](bool ok) {
        ++loads;
        succeeded = ok;
    });
    view->open(QUrl(QStringLiteral("data:text/html,<p>k3</p>")));
    QElapsedTimer waited;
    waited.start();
    while (loads == 0 && waited.elapsed() < 60000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (loads != 1 || !succeeded) {
        std::printf("FAILED: %d loads, last %s\n", loads, succeeded ? "ok" : "failed");
        return 1;
    }
    std::puts("ok: the view from the library beside the program loaded a page");
    return 0;
}

int checkMissing() {
    QWidget parent;
    if (k3::loadPageView(&parent)) {
        std::puts("FAILED: a view without its library");
        return 1;
    }
    std::puts("ok: without the library there is no view and the program goes on");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    k3::preparePageEngine();
    QApplication application(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "beside") == 0) return checkBeside();
    if (argc == 2 && std::strcmp(argv[1], "missing") == 0) return checkMissing();
    std::fputs("usage: page_view_loading_check beside|missing\n", stderr);
    return 2;
}
