// The two body forms the client posts; anything else is malformed.
#include "server/protocol/request_body.h"

#include "platform/text.h"
#include "service/request_envelope.h"

namespace k3 {
RequestBody readRequestBody(std::string_view body) {
    if (body.starts_with(kHandshakeBodyPrefix)) {
        const std::string_view stamp = body.substr(kHandshakeBodyPrefix.size());
        return {isDecimalDigits(stamp) ? BodyKind::Handshake : BodyKind::Malformed, {}};
    }
    if (body.starts_with(kCallBodyPrefix) && body.size() > kCallBodyPrefix.size()) {
        return {BodyKind::Call, body.substr(kCallBodyPrefix.size())};
    }
    return {};
}

}  // namespace k3
