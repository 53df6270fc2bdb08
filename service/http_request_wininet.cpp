// WinINet's blocking calls on a thread of their own, so that the calling thread can run the
// event pump while a request is under way and give up at the total time-out or an abort. A
// request given up on is cancelled by closing its session handle, which ends WinINet's waits; its
// thread then cleans up alone.
#include "service/http_request.h"

#include "platform/event_pump.h"
#include "platform/utf16_text.h"

#include <windows.h>
#include <wininet.h>
#include <zlib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace k3 {
namespace {

// How long the waiting thread sleeps on the condition variable between pump runs, and so about the
// longest an abort goes unseen.
constexpr std::chrono::milliseconds kPumpInterval{50};
// Marks the User-Agent line of kServiceRequestHeaders; that line goes to InternetOpenW rather than
// into the header block.
constexpr std::string_view kUserAgentHeader = "User-Agent: ";

// What the waiting thread and the request's thread share.
struct Transfer {
    std::mutex mutex;
    std::condition_variable finished;
    // Set by the request's thread once it has finished, whatever the outcome; the waiter loops
    // until it sees this or gives up.
    bool done = false;
    bool completed = false;
    // Set by the waiter when it gives up; the request's thread then opens no session if it has not
    // yet, and reports no reply.
    bool cancelled = false;
    // Holds the open session, null before it is opened and after closeSession. It is read and
    // changed only under mutex, so either thread may close it and a second close finds nothing.
    HINTERNET session = nullptr;
    // Filled only when the transfer completed.
    std::string reply;
};

struct Target {
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring path;
    bool secure = false;
};

// InternetCrackUrlW splits the URL into fixed buffers, and anything but http or https, or an empty
// host, is refused. The query, which comes back as extra info, is joined back onto the path, and
// an empty path becomes /.
std::optional<Target> targetOf(std::string_view url) {
    const std::wstring wide = utf8ToUtf16(url);
    wchar_t host[256] = {};
    wchar_t path[4096] = {};
    wchar_t extra[4096] = {};
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = static_cast<DWORD>(std::size(host));
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = static_cast<DWORD>(std::size(path));
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = static_cast<DWORD>(std::size(extra));
    if (wide.empty() || !::InternetCrackUrlW(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) || host[0] == L'\0') {
        return std::nullopt;
    }
    Target target;
    target.host = host;
    target.port = parts.nPort;
    target.path = std::wstring(path) + extra;
    if (target.path.empty()) {
        target.path = L"/";
    }
    target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    return target;
}

// WinINet names its agent in User-Agent itself: the service's agent for every request, and the
// other headers of the request as one block.
std::string serviceUserAgent() {
    // The first line with the User-Agent prefix gives the agent's value; with no such line the
    // agent is empty.
    for (const std::string& header : kServiceRequestHeaders) {
        if (header.starts_with(kUserAgentHeader)) {
            return header.substr(kUserAgentHeader.size());
        }
    }
    return {};
}

// Every header except User-Agent, each ending in CRLF, forms one block for HttpSendRequestW; a
// fetch's empty list gives an empty block, which exchange passes on as null.
std::wstring headerBlockOf(RequestKind kind) {
    std::string block;
    for (const std::string& header : requestHeadersOf(kind)) {
        if (!header.starts_with(kUserAgentHeader)) {
            block += header + "\r\n";
        }
    }
    return utf8ToUtf16(block);
}

// The size passed in is the buffer's size in bytes, and a failed query, as for a header the reply
// lacks, gives nullopt.
std::optional<std::string> headerValue(HINTERNET request, DWORD query) {
    wchar_t value[256] = {};
    DWORD size = sizeof value;
    if (!::HttpQueryInfoW(request, query, value, &size, nullptr)) {
        return std::nullopt;
    }
    return utf16ToUtf8(value);
}

// A deflated body: zlib's wrapping (or gzip's) first, raw deflate data as servers also send it.
std::optional<std::string> inflated(const std::string& body) {
    // 15 + 32 lets zlib detect a zlib or gzip header by itself, while -15 reads raw deflate with
    // no header. Each attempt starts over on the whole body.
    for (const int windowBits : {15 + 32, -15}) {
        z_stream stream{};
        if (inflateInit2(&stream, windowBits) != Z_OK) {
            return std::nullopt;
        }
        std::string output;
        char buffer[16384];
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
        stream.avail_in = static_cast<uInt>(body.size());
        int status = Z_OK;
        // The loop stops at end of stream, on an error, or once more than kMaxReplyBytes has come
        // out, so a small body that expands hugely is not decoded to its end.
        while (status == Z_OK && output.size() <= kMaxReplyBytes) {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            status = inflate(&stream, Z_NO_FLUSH);
            output.append(buffer, sizeof buffer - stream.avail_out);
            if (status == Z_BUF_ERROR && stream.avail_in == 0) {
                break;  // the body ended before the stream did
            }
        }
        inflateEnd(&stream);
        // Only a stream that ended within the limit counts; otherwise the next form is tried, and
        // after both fail the result is nullopt.
        if (status == Z_STREAM_END && output.size() <= kMaxReplyBytes) {
            return output;
        }
    }
    return std::nullopt;
}

// Closes a connection or request handle on every return path of exchange; request is declared
// after connection, so it is closed first.
struct InternetHandle {
    HINTERNET handle = nullptr;
    ~InternetHandle() {
        if (handle) ::InternetCloseHandle(handle);
    }
};

// The whole blocking exchange; the reply's bytes, or nothing when anything failed.
std::optional<std::string> exchange(Transfer& transfer, RequestKind kind, const Target& target,
                                    std::string_view body) {
    // The session is opened under the lock. A waiter that has already given up is seen first and
    // no session is opened, and an opened session is stored where the waiter can close it.
    HINTERNET session = nullptr;
    {
        std::lock_guard lock(transfer.mutex);
        if (transfer.cancelled) return std::nullopt;
        session = ::InternetOpenW(utf8ToUtf16(serviceUserAgent()).c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr,
                                  nullptr, 0);
        transfer.session = session;
    }
    if (!session) return std::nullopt;
    // The send and receive time-outs each get the whole total, while the waiter's own deadline of
    // kTotalTimeout bounds the request as a whole.
    DWORD connectTimeout = static_cast<DWORD>(kConnectTimeout.count());
    DWORD totalTimeout = static_cast<DWORD>(kTotalTimeout.count());
    ::InternetSetOptionW(session, INTERNET_OPTION_CONNECT_TIMEOUT, &connectTimeout, sizeof connectTimeout);
    ::InternetSetOptionW(session, INTERNET_OPTION_SEND_TIMEOUT, &totalTimeout, sizeof totalTimeout);
    ::InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &totalTimeout, sizeof totalTimeout);

    InternetHandle connection{::InternetConnectW(session, target.host.c_str(), target.port, nullptr, nullptr,
                                                 INTERNET_SERVICE_HTTP, 0, 0)};
    if (!connection.handle) return std::nullopt;
    // No cache reads or writes, no dialogs and no cookies, so every request goes to the server
    // exactly as built here.
    DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES |
                  INTERNET_FLAG_KEEP_CONNECTION;
    if (target.secure) flags |= INTERNET_FLAG_SECURE;
    // The protocol's calls take a redirect's own reply; a plain fetch follows it, also between
    // http and https.
    if (kind == RequestKind::Fetch) {
        flags |= INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
    } else {
        flags |= INTERNET_FLAG_NO_AUTO_REDIRECT;
    }
    InternetHandle request{::HttpOpenRequestW(connection.handle, kind == RequestKind::Post ? L"POST" : L"GET",
                                              target.path.c_str(), nullptr, nullptr, nullptr, flags, 0)};
    if (!request.handle) return std::nullopt;
    const std::wstring headers = headerBlockOf(kind);
    // A fetch has no headers of ours, so null is passed; the length counts the wide block's
    // characters, and gets send an empty body.
    if (!::HttpSendRequestW(request.handle, headers.empty() ? nullptr : headers.c_str(),
                            static_cast<DWORD>(headers.size()), const_cast<char*>(body.data()),
                            static_cast<DWORD>(body.size()))) {
        return std::nullopt;
    }
    std::string reply;
    char buffer[16384];
    // Reads until a read returns zero bytes. Appending happens in the loop's step after the size
    // check, so a reply over kMaxReplyBytes is dropped whole rather than cut short.
    for (DWORD read = 0;; reply.append(buffer, read)) {
        if (!::InternetReadFile(request.handle, buffer, sizeof buffer, &read)) return std::nullopt;
        if (read == 0) break;
        if (reply.size() + read > kMaxReplyBytes) return std::nullopt;
    }
    // Only the protocol's calls announce deflate, so only their replies are decoded; any coding
    // other than identity goes to inflated, which gives nothing when it cannot decode.
    if (kind != RequestKind::Fetch) {
        const auto coding = headerValue(request.handle, HTTP_QUERY_CONTENT_ENCODING);
        if (coding && !coding->empty() && *coding != "identity") {
            return inflated(reply);
        }
    }
    return reply;
}

void closeSession(Transfer& transfer) {
    if (transfer.session) {
        ::InternetCloseHandle(transfer.session);
        transfer.session = nullptr;
    }
}

// With no flag set up, a transfer is never aborted.
bool aborted(const TransferControl& control) { return control.abortFlag && control.abortFlag->load(); }

std::string perform(RequestKind kind, std::string_view url, std::string_view body, const TransferControl& control) {
    // A URL that cannot be split, or an abort already set, fails before any thread is started.
    const auto target = targetOf(url);
    if (!target || aborted(control)) {
        return {};
    }
    // The transfer is shared so that the detached thread can still write to it after perform has
    // returned on a time-out or an abort; the last holder frees it.
    auto transfer = std::make_shared<Transfer>();
    // The target and the body are copied into the thread, because it may outlive the caller's url
    // and body.
    std::thread([transfer, kind, target = *target, body = std::string(body)] {
        std::optional<std::string> reply = exchange(*transfer, kind, target, body);
        std::lock_guard lock(transfer->mutex);
        closeSession(*transfer);
        // A reply that arrives after the waiter has cancelled is thrown away.
        transfer->completed = reply.has_value() && !transfer->cancelled;
        if (transfer->completed) transfer->reply = std::move(*reply);
        transfer->done = true;
        transfer->finished.notify_all();
    }).detach();

    // The deadline counts from here, so connecting, sending and receiving together get
    // kTotalTimeout.
    const auto deadline = std::chrono::steady_clock::now() + kTotalTimeout;
    std::unique_lock lock(transfer->mutex);
    while (!transfer->done) {
        // Giving up sets cancelled and closes the session under the lock; the closed session ends
        // the thread's pending WinINet calls, and the thread then finishes on its own.
        if (aborted(control) || std::chrono::steady_clock::now() >= deadline) {
            transfer->cancelled = true;
            closeSession(*transfer);
            return {};
        }
        // Wakes on notify or after kPumpInterval, and the pump then runs with the lock released so
        // the request's thread can finish meanwhile.
        transfer->finished.wait_for(lock, kPumpInterval);
        if (!transfer->done && control.eventPump) {
            lock.unlock();
            control.eventPump->processPendingEvents();
            lock.lock();
        }
    }
    return transfer->completed ? std::move(transfer->reply) : std::string();
}

}  // namespace

std::string httpPost(std::string_view url, std::string_view body, const TransferControl& control) {
    return perform(RequestKind::Post, url, body, control);
}

std::string httpGet(std::string_view url, const TransferControl& control) {
    return perform(RequestKind::Get, url, {}, control);
}

std::string fetchUrl(std::string_view url, const TransferControl& control) {
    return perform(RequestKind::Fetch, url, {}, control);
}

}  // namespace k3
