// The engine's switches and the environment it reads them from.
#include "shell/window/page_engine.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <unistd.h>

namespace k3 {

namespace {

// Sets the variable unless whoever started the program set it (to anything, empty too).
void setUnlessGiven(const char* name, const QByteArray& value) {
    if (!qEnvironmentVariableIsSet(name)) qputenv(name, value);
}

}  // namespace

QByteArray pageEngineFlags(bool sandboxed) {
    // Without the sandbox the zygotes (two processes that each map the whole engine, about 70 MB
    // together 8 s after the start) only serve to fork the one renderer; the renderer is then
    // started directly. Chromium accepts the switch only with the sandbox off.
    // Measured and left out, as they moved the memory by 3 MB or less: --renderer-process-limit=1
    // (there is one page), --disable-gpu (drawing is in software already), --disable-extensions
    // and --js-flags=--lite-mode.
    return sandboxed ? QByteArray() : QByteArrayLiteral("--no-zygote");
}

void preparePageEngine() {
    // Chromium refuses to start as root with its sandbox on; as any other user the sandbox stays.
    const bool sandboxed = geteuid() != 0;
    if (!sandboxed) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The page is drawn by the engine's software compositor into Qt Quick's software renderer,
    // an arrangement Qt WebEngine supports; without OpenGL on X11 the program no longer loads a
    // GL driver (Mesa's llvmpipe and LLVM under Xvfb) while QApplication starts, before the first
    // window.
    setUnlessGiven("QT_QUICK_BACKEND", "software");
    setUnlessGiven("QT_XCB_GL_INTEGRATION", "none");
    setUnlessGiven("QTWEBENGINE_CHROMIUM_FLAGS", pageEngineFlags(sandboxed));
    // The engine's library is loaded after QApplication starts, so the attribute it needs then
    // is set here, as linking it would have done.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace k3
