// Downloads one address into an open file and says whether the file is complete.
#pragma once

#include "platform/result.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace k3 {

// Received bytes and the announced total (0 while unknown).
using DownloadProgress = std::function<void(int64_t received, int64_t total)>;

// What a transfer ended with, as each system's download sees it.
struct TransferFacts {
    bool writeFailed = false;
    bool cancelled = false;
    std::string transportError;  // empty when the transfer itself went through
    long status = 0;             // the HTTP status of the last reply
    int64_t bytes = 0;           // bytes written to the file
    int64_t announced = -1;      // the announced length; -1 when there was none
};

// The bytes written when the downloaded file is complete; otherwise why it is not, for the user.
Result<int64_t> downloadOutcome(const TransferFacts& facts);

// Writes the body of url to the file descriptor (the C runtime's on Windows) and gives the bytes
// written, or why the file is not complete. Complete means: the transfer ended without error, the
// status was 200, the body is not empty and its length is the announced one. Setting cancel stops
// the transfer. Only http and https are followed.
Result<int64_t> downloadToFile(const std::string& url, int fd, const DownloadProgress& progress,
                               const std::atomic<bool>& cancel);

}  // namespace k3
