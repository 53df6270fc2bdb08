// GDI+ is started for each export and shut down after: exports are rare, and the program keeps
// no GDI+ state between them.
#include "shell/win32/statistics/statistics_png.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <vector>

namespace k3::win32 {
namespace {

namespace flat = Gdiplus::DllExports;

// Ties GdiplusStartup to one scope. Shutdown runs only when startup succeeded, and copying is
// deleted so the token is shut down once.
class GdiplusSession {
public:
    GdiplusSession() {
        const Gdiplus::GdiplusStartupInput input;
        m_ok = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        if (m_ok) Gdiplus::GdiplusShutdown(m_token);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool ok() const { return m_ok; }

private:
    ULONG_PTR m_token = 0;
    bool m_ok = false;
};

// Finds the PNG encoder by MIME type among the installed encoders. The buffer is sized by bytes,
// not by count, because it holds the ImageCodecInfo array and also the strings its entries point
// into.
std::optional<CLSID> pngEncoder() {
    UINT count = 0;
    UINT size = 0;
    if (flat::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return std::nullopt;
    std::vector<unsigned char> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (flat::GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok) return std::nullopt;
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, L"image/png") == 0) return codecs[i].Clsid;
    }
    return std::nullopt;
}

// After a save, the stream's current position is the number of bytes written. That position, not
// the HGLOBAL's size, sets how much is copied. The copy is taken while the memory is locked.
std::optional<std::string> streamBytes(IStream* stream) {
    ULARGE_INTEGER end{};
    if (FAILED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end))) return std::nullopt;
    HGLOBAL memory = nullptr;
    if (FAILED(GetHGlobalFromStream(stream, &memory))) return std::nullopt;
    const void* data = GlobalLock(memory);
    if (!data) return std::nullopt;
    std::string bytes(static_cast<const char*>(data), static_cast<std::size_t>(end.QuadPart));
    GlobalUnlock(memory);
    return bytes;
}

}  // namespace

// Every GDI+ object is made and disposed inside the session, so the image is gone before the
// session shuts GDI+ down on return. Any failing step gives none, and the bitmap is only read,
// never deleted here.
std::optional<std::string> pngBytes(HBITMAP bitmap) {
    const GdiplusSession session;
    if (!session.ok()) return std::nullopt;
    const std::optional<CLSID> encoder = pngEncoder();
    if (!encoder) return std::nullopt;
    Gdiplus::GpBitmap* image = nullptr;
    if (flat::GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &image) != Gdiplus::Ok) return std::nullopt;
    IStream* stream = nullptr;
    std::optional<std::string> bytes;
    // TRUE makes the stream free its HGLOBAL on Release, which is why streamBytes copies the bytes
    // out before that.
    if (SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) {
        if (flat::GdipSaveImageToStream(image, stream, &*encoder, nullptr) == Gdiplus::Ok) bytes = streamBytes(stream);
        stream->Release();
    }
    flat::GdipDisposeImage(image);
    return bytes;
}

}  // namespace k3::win32
