// UTF-8, the program's text, to and from the UTF-16 of the Windows interfaces. Windows only.
#pragma once

#include <string>
#include <string_view>

namespace k3 {

// Invalid UTF-8 becomes U+FFFD, as the system converts it.
std::wstring utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::wstring_view utf16);

}  // namespace k3
