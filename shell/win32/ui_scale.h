// The window's layout is given in pixels at 96 dots per inch; the program is aware of the
// monitor's scale, so it draws every size at the screen's own density.
#pragma once

namespace k3::win32 {

// A length at 96 dpi in the screen's device pixels.
int scaled(int length);
// A length in device pixels back at 96 dpi.
int unscaled(int length);

}  // namespace k3::win32
