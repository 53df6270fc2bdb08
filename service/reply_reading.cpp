// The client's side of a reply: the "errcode" success rule and the errors it makes up itself.
#include "service/reply_reading.h"

#include "service/request_envelope.h"

namespace k3 {

void fillErrorReply(JsonReply& reply, std::string_view errcode, std::string_view msg, std::string_view data) {
    reply.parse(buildReplyJson(errcode, msg, data));
}

// The text is cut at the first zero byte before the empty check, so a reply that starts with a
// zero byte counts as no reply. A refusal returns empty and leaves the service's own errcode and
// msg in reply.
std::string readHandshakeReply(std::string_view bytes, JsonReply& reply) {
    const std::string text = readReplyText(bytes);
    if (text.empty()) {
        fillErrorReply(reply, kClientErrorCode, kNoReplyMessage, "");
        return {};
    }
    if (!reply.parse(text)) {
        fillErrorReply(reply, kClientErrorCode, kBadReplyMessage, "");
        return {};
    }
    if (reply.get("errcode") != "0") {
        return {};
    }
    return decodeHandshakeData(reply.get("data"));
}

// Emptiness is tested on the raw bytes here, so bytes whose first byte is zero pass this test,
// then fail the parse and give the bad-reply message.
bool readCallReply(std::string_view bytes, JsonReply& reply) {
    if (bytes.empty()) {
        fillErrorReply(reply, kClientErrorCode, kNoReplyMessage, "");
        return false;
    }
    if (!reply.parse(readReplyText(bytes))) {
        fillErrorReply(reply, kClientErrorCode, kBadReplyMessage, "");
        return false;
    }
    return reply.get("errcode") == "0";
}

// Plain mode parses the data member as it stands; otherwise it is first decrypted under the reply
// key of requestNumber.
bool readReplyData(JsonReply& reply, int32_t requestNumber, DataMode mode) {
    const std::string data = reply.get("data");
    if (data.empty()) {
        return true;
    }
    const bool parsed =
        reply.parse(readReplyText(mode == DataMode::Plain ? data : decryptReplyData(data, requestNumber)));
    if (!parsed) {
        fillErrorReply(reply, kClientErrorCode, kBadDataMessage, "");
    }
    return parsed;
}

}  // namespace k3
