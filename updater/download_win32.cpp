// The updater's download with WinINet (Windows). It runs on the updater's worker thread, so the
// blocking calls are fine here; a stalled connection ends at the receive time-out.
#include "updater/download.h"

#include "platform/utf16_text.h"

#include <windows.h>
#include <wininet.h>

#include <io.h>

#include <memory>
#include <type_traits>

namespace k3 {
namespace {

constexpr DWORD connectTimeoutMs = 15'000;
// A download may take long; one that delivers nothing for a minute is given up.
constexpr DWORD stallTimeoutMs = 60'000;
constexpr DWORD chunkSize = 64 * 1024;

struct InternetCloser {
    void operator()(HINTERNET handle) const { ::InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<std::remove_pointer_t<HINTERNET>, InternetCloser>;

std::string transportError(const char* what) {
    return std::string(what) + "（WinINet 错误 " + std::to_string(::GetLastError()) + "）";
}

// The number a header holds; -1 when the reply has none.
int64_t numberHeader(HINTERNET request, DWORD header) {
    wchar_t text[32] = {};
    DWORD size = sizeof text;
    if (!::HttpQueryInfoW(request, header, text, &size, nullptr)) {
        return -1;
    }
    return _wcstoi64(text, nullptr, 10);
}

bool writeAll(int fd, const char* data, DWORD size) {
    while (size > 0) {
        const int written = ::_write(fd, data, size);
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<DWORD>(written);
    }
    return true;
}

void setTimeout(HINTERNET handle, DWORD option, DWORD milliseconds) {
    ::InternetSetOptionW(handle, option, &milliseconds, sizeof milliseconds);
}

TransferFacts transfer(const std::string& url, int fd, const DownloadProgress& progress,
                       const std::atomic<bool>& cancel) {
    TransferFacts facts;
    const InternetHandle session(
        ::InternetOpenW(L"k3-updater", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) {
        facts.transportError = transportError("无法初始化下载");
        return facts;
    }
    setTimeout(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, connectTimeoutMs);
    setTimeout(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, stallTimeoutMs);
    // Redirects are followed, between http and https too; WinINet opens no other scheme here
    // because the address was checked to be http or https.
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                        INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP |
                        INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
    const InternetHandle request(
        ::InternetOpenUrlW(session.get(), utf8ToUtf16(url).c_str(), nullptr, 0, flags, 0));
    if (!request) {
        facts.transportError = transportError("无法连接下载地址");
        return facts;
    }
    facts.status = static_cast<long>(numberHeader(request.get(), HTTP_QUERY_STATUS_CODE));
    facts.announced = numberHeader(request.get(), HTTP_QUERY_CONTENT_LENGTH);
    if (facts.status != 200) {
        return facts;  // an error page is not the new program: nothing of it is written
    }
    const int64_t total = facts.announced > 0 ? facts.announced : 0;
    std::unique_ptr<char[]> buffer(new char[chunkSize]);
    for (;;) {
        if (cancel.load()) {
            facts.cancelled = true;
            return facts;
        }
        DWORD read = 0;
        if (!::InternetReadFile(request.get(), buffer.get(), chunkSize, &read)) {
            facts.transportError = transportError("下载中断");
            return facts;
        }
        if (read == 0) {
            return facts;
        }
        if (!writeAll(fd, buffer.get(), read)) {
            facts.writeFailed = true;
            return facts;
        }
        facts.bytes += read;
        if (progress) {
            progress(facts.bytes, total);
        }
    }
}

}  // namespace

Result<int64_t> downloadToFile(const std::string& url, int fd, const DownloadProgress& progress,
                               const std::atomic<bool>& cancel) {
    return downloadOutcome(transfer(url, fd, progress, cancel));
}

}  // namespace k3
