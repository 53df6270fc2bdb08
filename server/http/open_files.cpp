// The service's own files besides connections: standard streams, the database with its journal
// files, the listening sockets and the event loop's descriptors, with room to spare.
#include "server/http/open_files.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>

namespace k3 {
namespace {

constexpr size_t kOwnFiles = 64;

}  // namespace

size_t raiseOpenFilesLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 0;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    return limit.rlim_cur == RLIM_INFINITY ? SIZE_MAX : static_cast<size_t>(limit.rlim_cur);
}

size_t connectionsWithin(size_t openFiles, size_t wanted) {
    return openFiles > kOwnFiles ? std::min(wanted, openFiles - kOwnFiles) : 0;
}

}  // namespace k3
