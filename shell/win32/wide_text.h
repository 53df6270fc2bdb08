// The program's UTF-8 texts into a window's text and back.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace k3::win32 {

void setWindowText(HWND window, std::string_view text);
std::string windowText(HWND window);

}  // namespace k3::win32
