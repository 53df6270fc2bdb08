// When a download counts as complete: the same rule and the same words on every system.
#include "updater/download.h"

namespace k3 {

Result<int64_t> downloadOutcome(const TransferFacts& facts) {
    if (facts.writeFailed) {
        return Failure{"无法写入临时文件"};
    }
    if (facts.cancelled) {
        return Failure{"下载已取消"};
    }
    if (!facts.transportError.empty()) {
        return Failure{facts.transportError};
    }
    if (facts.status != 200) {
        return Failure{"服务器返回 HTTP " + std::to_string(facts.status)};
    }
    if (facts.bytes == 0) {
        return Failure{"下载的文件是空的"};
    }
    if (facts.announced >= 0 && facts.announced != facts.bytes) {
        return Failure{"文件不完整：收到 " + std::to_string(facts.bytes) + " 字节，应为 " +
                       std::to_string(facts.announced) + " 字节"};
    }
    return facts.bytes;
}

}  // namespace k3
