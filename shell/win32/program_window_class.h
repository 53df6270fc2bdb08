// The window class of the program's own top-level windows: the arrow cursor and the program's
// icon. Each window sets its own procedure once made, so the class has the default one.
#pragma once

#include <windows.h>

namespace k3::win32 {

// Registers the class of that name unless it already is.
void registerProgramWindowClass(const wchar_t* className);

}  // namespace k3::win32
