// What the requests send on every system.
#include "service/http_request.h"

namespace k3 {

const std::vector<std::string> kServiceRequestHeaders = {
    "Accept: */*",
    "Accept-Language: zh-CN",
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)",
    "Content-Type: application/x-www-form-urlencoded",
    "Accept-Encoding: " + std::string(kReplyEncoding),
    "Connection: Keep-Alive",
    "Cache-Control: no-cache",
};

// Posts send all seven headers, gets the first six (everything except Cache-Control: no-cache),
// and a fetch sends none. The last entry of kServiceRequestHeaders must therefore stay the one
// that gets leave out.
std::span<const std::string> requestHeadersOf(RequestKind kind) {
    const std::span<const std::string> all(kServiceRequestHeaders);
    switch (kind) {
        case RequestKind::Post:
            return all;
        case RequestKind::Get:
            return all.first(all.size() - 1);
        case RequestKind::Fetch:
            break;
    }
    return {};
}

}  // namespace k3
