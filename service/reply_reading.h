// How the client reads the service's replies: the handshake's call key, a call's envelope and
// the "data" member inside it. Pure functions of the reply bytes, apart from any network.
#pragma once

#include "json/json_object.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace k3 {

// How the "data" member of a successful data call is read.
enum class DataMode { Encrypted = 0, Plain = 1 };

inline constexpr std::string_view kNoReplyMessage = "服务器访问失败!";
inline constexpr std::string_view kBadReplyMessage = "服务器访问错误!";
inline constexpr std::string_view kBadDataMessage = "服务器访问错误!2";
inline constexpr std::string_view kClientErrorCode = "9999";

// Replaces reply with the envelope {"errcode", "msg", "data"} the client makes up itself.
void fillErrorReply(JsonReply& reply, std::string_view errcode, std::string_view msg, std::string_view data);

// The call key a handshake reply hands out (read up to its first zero byte), or empty with the
// reason left in reply: the client's own error for no reply or no JSON, the service's reply
// when it refused.
std::string readHandshakeReply(std::string_view bytes, JsonReply& reply);

// Reads a call's reply into reply; true when the service answered "errcode" 0. Bytes that are
// empty or not JSON leave the client's own error.
bool readCallReply(std::string_view bytes, JsonReply& reply);

// Replaces a successful reply by its "data" member, decrypted with the request number's reply
// key or read as it is; a reply without data stays. False with the client's own error when the
// data is not JSON.
bool readReplyData(JsonReply& reply, int32_t requestNumber, DataMode mode);

}  // namespace k3
