// A bitmap as the bytes of a PNG file, through GDI+'s encoder.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace k3::win32 {

// None when GDI+ could not start or encode.
std::optional<std::string> pngBytes(HBITMAP bitmap);

}  // namespace k3::win32
