// The C library takes UTF-8 names as they are.
#include "platform/utf8_path.h"

namespace k3 {

std::FILE* openUtf8File(std::string_view utf8Path, const char* mode) {
    return std::fopen(std::string(utf8Path).c_str(), mode);
}

}  // namespace k3
