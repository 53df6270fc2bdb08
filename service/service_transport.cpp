// The client side of a named call: two posts per call, each under a fresh call key.
#include "service/service_transport.h"

#include "platform/clock.h"
#include "service/request_envelope.h"

namespace k3 {

void ServiceTransport::setEndpoint(std::string url, int32_t appId) {
    m_url = std::move(url);
    m_appId = appId;
}

bool ServiceTransport::callWithTexts(JsonReply& reply, std::string_view funname,
                                     const std::vector<std::string>& texts, DataMode mode) {
    std::vector<std::string> params;
    // Stops at the first empty text, so {"tok", "", "x"} sends only "tok", and an empty access
    // token sends no parameters at all.
    for (const std::string& text : texts) {
        if (text.empty()) {
            break;
        }
        params.push_back(text);
    }
    return callForData(reply, funname, params, mode);
}

bool ServiceTransport::callForData(JsonReply& reply, std::string_view funname,
                                   const std::vector<std::string>& params, DataMode mode) {
    std::string replyText;
    int32_t requestNumber = 0;
    // requestNumber is set only by a call that got a reply, and readReplyData needs it to rebuild
    // the reply key.
    if (!namedCall(replyText, funname, params, requestNumber, reply)) {
        return false;
    }
    return readReplyData(reply, requestNumber, mode);
}

bool ServiceTransport::namedCall(std::string& replyText, std::string_view funname,
                                 const std::vector<std::string>& params, int32_t& requestNumber,
                                 JsonReply& reply) {
    // The number is made before the handshake and travels inside the request as "rand"; its reply
    // key later decrypts the answer.
    const int32_t number = makeRequestNumber(m_clock);
    const std::string callKey = handshake(reply);
    if (callKey.empty()) {
        // A refusal leaves the service's JSON in reply, and that JSON is kept; only a reply with
        // no JSON gets the no-reply error here.
        if (reply.type() == JsonType::None) {  // no JSON text: nothing was left in it
            fillErrorReply(reply, kClientErrorCode, kNoReplyMessage, "");
        }
        return false;
    }
    const ServiceRequest request{number, std::string(funname), m_appId, params};
    // The handshake's reply is cleared before the call's post.
    reply.createEmpty();
    const std::string bytes = postRequest(m_url, callBody(sealRequest(request, callKey)));
    // On an empty reply, replyText and requestNumber keep the values the caller passed in.
    if (!bytes.empty()) {
        replyText = readReplyText(bytes);
        requestNumber = number;
    }
    return readCallReply(bytes, reply);
}

std::string ServiceTransport::postRequest(std::string_view url, std::string_view body) const {
    return httpPost(url, body, m_control);
}

std::string ServiceTransport::getRequest(std::string_view url) const { return httpGet(url, m_control); }

std::string ServiceTransport::handshake(JsonReply& reply) const {
    // Each call's handshake posts to the same URL as the call itself, with the seconds since the
    // local base in its body.
    return readHandshakeReply(postRequest(m_url, handshakeBody(m_clock.secondsSinceBase())), reply);
}

}  // namespace k3
