// PNG resources go through a memory stream into GDI+, which decodes them with their alpha.
#include "shell/win32/png_image.h"

#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>

namespace k3::win32 {

// GdiplusStartup fills m_token, and the destructor hands that same token to GdiplusShutdown to end
// this session.
GdiplusSession::GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
}

GdiplusSession::~GdiplusSession() { Gdiplus::GdiplusShutdown(m_token); }

std::unique_ptr<Gdiplus::Bitmap> loadPngResource(int resourceId) {
    HMODULE program = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(10));  // RT_RCDATA
    // Each failure on the way (no such resource, a failed load or lock, no stream) returns null
    // rather than reporting an error.
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(program, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return nullptr;
    IStream* stream = SHCreateMemStream(static_cast<const BYTE*>(bytes), SizeofResource(program, found));
    if (!stream) return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> picture(Gdiplus::Bitmap::FromStream(stream));
    stream->Release();
    // FromStream can return a bitmap object whose status is a failure, for bytes that do not
    // decode; returning null here destroys that object through the unique_ptr.
    if (picture && picture->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return picture;
}

// Draws through a temporary memory DC on a screen-compatible bitmap. The bitmap is selected out
// before the DC is deleted, so the caller gets it free to select into its own DC.
HBITMAP scaledBitmap(Gdiplus::Bitmap& picture, int width, int height) {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    drawPicture(memory, picture, RECT{0, 0, width, height});
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// The picture is stretched to fill the whole rectangle with bicubic smoothing: {10, 20, 110, 70}
// draws it 100 × 50 from (10, 20).
void drawPicture(HDC target, Gdiplus::Bitmap& picture, const RECT& where) {
    Gdiplus::Graphics graphics(target);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics.DrawImage(&picture, Gdiplus::Rect(where.left, where.top, where.right - where.left, where.bottom - where.top));
}

}  // namespace k3::win32
