// The window's fonts: the first of the faces players have that this system holds.
#pragma once

#include <windows.h>

namespace k3::win32 {

struct FontLook {
    int pixelHeight = 12;
    bool bold = false;
    bool underline = false;
};

// A font the caller owns (DeleteObject); pixelHeight is already in device pixels.
HFONT makeFont(const FontLook& look);

}  // namespace k3::win32
