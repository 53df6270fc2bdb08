// GBK through the system's code page 936, by way of UTF-16. Both directions refuse what has no
// exact counterpart instead of putting a replacement character in its place.
#include "platform/text.h"

#include <windows.h>

namespace k3 {
namespace {

constexpr UINT kGbkCodePage = 936;

std::optional<std::wstring> toUtf16(std::string_view bytes, UINT codePage) {
    if (bytes.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
    return wide;
}

std::optional<std::string> fromUtf16(const std::wstring& wide, UINT codePage) {
    if (wide.empty()) {
        return std::string();
    }
    const int size = static_cast<int>(wide.size());
    // The UTF-8 code page takes no default character; code page 936 tells through usedDefault
    // when a character had no form of its own.
    BOOL usedDefault = FALSE;
    BOOL* const usedDefaultFlag = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    const int length = ::WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, usedDefaultFlag);
    if (length <= 0 || usedDefault) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

}  // namespace

std::optional<std::string> utf8ToGbk(std::string_view utf8) {
    if (!isValidUtf8(utf8)) return std::nullopt;
    const auto wide = toUtf16(utf8, CP_UTF8);
    return wide ? fromUtf16(*wide, kGbkCodePage) : std::nullopt;
}

std::optional<std::string> gbkToUtf8(std::string_view gbk) {
    const auto wide = toUtf16(gbk, kGbkCodePage);
    return wide ? fromUtf16(*wide, CP_UTF8) : std::nullopt;
}

}  // namespace k3
