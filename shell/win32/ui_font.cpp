// "Microsoft YaHei", then "SimSun"; a system with neither (Wine on a Linux desktop) gets the CJK
// faces it offers, so that Chinese never turns into boxes.
#include "shell/win32/ui_font.h"

#include <cwchar>

namespace k3::win32 {

namespace {

// Order is preference: the first face that the enumeration finds is used.
constexpr const wchar_t* kFaces[] = {L"Microsoft YaHei", L"SimSun", L"Noto Sans CJK SC", L"Noto Serif CJK SC",
                                     L"WenQuanYi Micro Hei"};

// Returning 0 stops the enumeration at the first match, since one is enough to prove the face
// exists.
int CALLBACK noteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool faceExists(HDC screen, const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // At most LF_FACESIZE - 1 characters are copied into a zeroed LOGFONTW, so the last element
    // stays 0 and the name is always terminated.
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(screen, &wanted, noteFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

const wchar_t* chosenFace() {
    // The search runs once, on the first call, and the face is kept for the life of the process.
    // When no face is found, kFaces[0] is still returned.
    static const wchar_t* const face = [] {
        HDC screen = GetDC(nullptr);
        const wchar_t* found = kFaces[0];
        for (const wchar_t* candidate : kFaces) {
            if (faceExists(screen, candidate)) {
                found = candidate;
                break;
            }
        }
        ReleaseDC(nullptr, screen);
        return found;
    }();
    return face;
}

}  // namespace

HFONT makeFont(const FontLook& look) {
    // A negative height asks for the character height rather than the cell height, so pixelHeight
    // 12 gives glyphs 12 pixels tall.
    return CreateFontW(-look.pixelHeight, 0, 0, 0, look.bold ? FW_BOLD : FW_NORMAL, FALSE, look.underline ? TRUE : FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, chosenFace());
}

}  // namespace k3::win32
