// The product's pictures, carried in the program as PNG resources and drawn with GDI+.
#pragma once

#include <windows.h>

#include <memory>

namespace Gdiplus {
class Bitmap;
}

namespace k3::win32 {

// GDI+ is usable while one of these lives; the program makes one before any window.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR m_token = 0;
};

// The PNG resource with that identifier as a bitmap; null when it is missing or unreadable.
std::unique_ptr<Gdiplus::Bitmap> loadPngResource(int resourceId);
// The picture drawn at width × height device pixels into a bitmap for GDI (the caller owns it).
HBITMAP scaledBitmap(Gdiplus::Bitmap& picture, int width, int height);
// The picture drawn into the rectangle of a device context, its transparency kept.
void drawPicture(HDC target, Gdiplus::Bitmap& picture, const RECT& where);

}  // namespace k3::win32
