// How the HTML engine is set up for the one small notice page the window shows: as few helper
// processes as the engine supports and nothing of it the page does not use.
#pragma once

#include <QByteArray>

namespace k3 {

// The Chromium switches the window starts its engine with, with the sandbox on or off; each is
// there for a measured gain.
QByteArray pageEngineFlags(bool sandboxed);

// Call before the QApplication exists. Turns Chromium's sandbox off when running as root, where
// Chromium refuses to start with it, and sets the engine's environment: software drawing and
// the switches above. A variable that whoever started the program set stays as it is.
void preparePageEngine();

}  // namespace k3
