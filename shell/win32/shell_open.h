// Handing a web address to the user's browser.
#pragma once

#include <string_view>

namespace k3::win32 {

// Opens the address through the shell ("open"); false when the shell could not.
bool openInBrowser(std::string_view address);

}  // namespace k3::win32
