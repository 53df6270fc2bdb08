// Replies as the client reads them. The first byte picks what the rest is: a handshake reply, a
// call reply (its envelope, its data read as plain JSON and as encrypted, the init fields, the
// draw table cut out of the raw text, the latest-draw fields), or the JSON inside a reply's
// encrypted data, sealed here the way the service seals it.
#include "draws/draw_record.h"
#include "fuzz/fuzz_input.h"
#include "platform/text.h"
#include "service/draw_table.h"
#include "service/reply_reading.h"
#include "service/request_envelope.h"
#include "service/service_client.h"

#include <string>

using namespace k3;

namespace {

constexpr int32_t kRequestNumber = 3456;

void readDataAsTheClientDoes(const JsonReply& reply) {
    InitInfo info;
    ServiceClient::readInitInfo(reply, info);
    fuzz::require(info.linkNames.size() == info.linkTargets.size(), "every link has a target");
    (void)fromNewestFields(splitText(reply.get("data"), "| |"));
    (void)reply.message();
    (void)reply.errorCode();
}

void readHandshake(std::string_view bytes) {
    JsonReply reply;
    const std::string key = readHandshakeReply(bytes, reply);
    fuzz::require(reply.type() != JsonType::None, "a handshake always leaves a reply");
    fuzz::require(key.empty() || reply.errorCode() == "0", "a key comes only with success");
}

void readCall(std::string_view bytes) {
    JsonReply reply;
    if (!readCallReply(bytes, reply)) {
        fuzz::require(reply.type() != JsonType::None, "a failed call leaves a reply");
        return;
    }
    for (const DataMode mode : {DataMode::Plain, DataMode::Encrypted}) {
        JsonReply data = reply;
        if (!readReplyData(data, kRequestNumber, mode)) {
            fuzz::require(data.errorCode() == kClientErrorCode, "unreadable data is the client's error");
        }
        readDataAsTheClientDoes(data);
    }
    std::string rows(bytes);
    extractInnerData(rows);
    DrawTable table;
    if (parseDrawTable(rows, table)) {
        fuzz::require(!table.empty() && !table.front().empty(), "a parsed table has rows and columns");
    }
}

void readSealedData(std::string_view json) {
    JsonReply reply;
    const std::string sealed = buildReplyJson("0", "", encryptReplyData(json, kRequestNumber));
    fuzz::require(readCallReply(sealed, reply), "a sealed success envelope reads as success");
    if (readReplyData(reply, kRequestNumber, DataMode::Encrypted)) {
        readDataAsTheClientDoes(reply);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest = fuzz::asText(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            readHandshake(rest);
            break;
        case 1:
            readCall(rest);
            break;
        default:
            readSealedData(rest);
    }
    return 0;
}
