// Windows' C runtime takes a narrow name in the ANSI code page: the name goes in UTF-16.
#include "platform/utf8_path.h"

#include "platform/utf16_text.h"

namespace k3 {

std::FILE* openUtf8File(std::string_view utf8Path, const char* mode) {
    return ::_wfopen(utf8ToUtf16(utf8Path).c_str(), utf8ToUtf16(mode).c_str());
}

}  // namespace k3
