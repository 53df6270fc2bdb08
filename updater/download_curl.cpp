// The updater's download with libcurl (Linux).
#include "updater/download.h"

#include <curl/curl.h>
#include <unistd.h>

#include <memory>

namespace k3 {

namespace {

// libcurl gives up when no connection is made within this many seconds.
constexpr long connectTimeoutSeconds = 15;
// A download may take long; one that delivers nothing for a minute is given up.
constexpr long stallSeconds = 60;
constexpr long maxRedirects = 5;

// Shared by both callbacks through libcurl's user pointer; it holds references to the caller's
// progress and cancel, which outlive curl_easy_perform.
struct Transfer {
    int fd;
    const DownloadProgress& progress;
    const std::atomic<bool>& cancel;
    int64_t bytes = 0;
    bool writeFailed = false;
};

// Loops because write may store fewer bytes than asked. Returning 0 instead of total makes libcurl
// stop with a write error, and bytes grows only after a whole chunk is on disk.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t total = size * count;
    size_t done = 0;
    while (done < total) {
        const ssize_t written = ::write(transfer.fd, data + done, total - done);
        if (written <= 0) {
            transfer.writeFailed = true;
            return 0;
        }
        done += static_cast<size_t>(written);
    }
    transfer.bytes += static_cast<int64_t>(total);
    return total;
}

// libcurl passes the total before the received count; they are swapped here to match
// DownloadProgress. Returning nonzero aborts the transfer, which is how cancel takes effect.
int reportProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.progress) {
        transfer.progress(received, total);
    }
    return transfer.cancel.load() ? 1 : 0;
}

// Read after curl_easy_perform; with no reply the status stays 0, and libcurl reports -1 when no
// length was announced.
TransferFacts factsOf(CURL* curl, CURLcode code, const Transfer& transfer) {
    TransferFacts facts;
    facts.writeFailed = transfer.writeFailed;
    facts.cancelled = transfer.cancel.load();
    if (code != CURLE_OK) {
        facts.transportError = curl_easy_strerror(code);
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &facts.status);
    facts.bytes = transfer.bytes;
    curl_off_t announced = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    facts.announced = announced;
    return facts;
}

}  // namespace

Result<int64_t> downloadToFile(const std::string& url, int fd, const DownloadProgress& progress,
                               const std::atomic<bool>& cancel) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        return Failure{"无法初始化下载"};
    }
    Transfer transfer{fd, progress, cancel};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Only http and https are allowed, both for the first address and for every redirect.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
    // Together with LOW_SPEED_TIME: a transfer slower than one byte a second for 60 seconds is
    // aborted.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    // libcurl then uses no signals for its time-outs, which matters when it runs off the main
    // thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &reportProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // Without turning progress on, libcurl never calls reportProgress, so neither the progress
    // reports nor cancel would work.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = curl_easy_perform(handle);
    return downloadOutcome(factsOf(handle, code, transfer));
}

}  // namespace k3
