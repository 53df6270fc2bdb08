// A scripted draw service speaking the real envelope on a loopback port.
#include "tests/support/fake_service.h"

namespace k3::test {

// Every POST, whatever its path, goes to answer(), and the reply body is sent as text/html. GET
// /newest returns the probe text under the mutex, since the server thread and the test reach it at
// the same time. The server starts only after both routes are added.
FakeService::FakeService() {
    m_server.routes().Post(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        const RawReply reply = answer(request.path, request.body);
        response.status = reply.status;
        response.set_content(reply.body, "text/html; charset=utf-8");
    });
    m_server.routes().Get("/newest", [this](const httplib::Request&, httplib::Response& response) {
        std::scoped_lock lock(m_mutex);
        response.set_content(m_probeText, "text/plain");
    });
    m_server.start();
}

void FakeService::onCall(CallHandler handler) {
    std::scoped_lock lock(m_mutex);
    m_onCall = std::move(handler);
}

void FakeService::onHandshake(HandshakeHandler handler) {
    std::scoped_lock lock(m_mutex);
    m_onHandshake = std::move(handler);
}

void FakeService::setProbeText(std::string text) {
    std::scoped_lock lock(m_mutex);
    m_probeText = std::move(text);
}

int FakeService::posts() const {
    std::scoped_lock lock(m_mutex);
    return m_posts;
}

int FakeService::handshakes() const {
    std::scoped_lock lock(m_mutex);
    return static_cast<int>(m_handshakeBodies.size());
}

std::vector<std::string> FakeService::handshakeBodies() const {
    std::scoped_lock lock(m_mutex);
    return m_handshakeBodies;
}

std::vector<ServiceRequest> FakeService::calls() const {
    std::scoped_lock lock(m_mutex);
    return m_calls;
}

std::vector<std::string> FakeService::callPaths() const {
    std::scoped_lock lock(m_mutex);
    return m_callPaths;
}

// The data is encrypted for the call's own request number; the envelope carries errcode 0 and an
// empty message.
RawReply FakeService::encryptedData(std::string_view json, const ServiceRequest& request) {
    return envelope("0", "", encryptReplyData(json, request.requestNumber));
}

RawReply FakeService::envelope(std::string_view errcode, std::string_view msg, std::string_view data) {
    return {buildReplyJson(errcode, msg, data)};
}

// Counts each post under the mutex and sorts it by the body's prefix. Handshake bodies are
// recorded and numbered from 1. The handshake handler may replace the reply; otherwise a new key
// "keyN" is handed out and becomes the key later calls are opened with.
RawReply FakeService::answer(const std::string& path, const std::string& body) {
    std::unique_lock lock(m_mutex);
    ++m_posts;
    if (body.starts_with(kHandshakeBodyPrefix)) {
        m_handshakeBodies.push_back(body);
        const int number = static_cast<int>(m_handshakeBodies.size());
        if (m_onHandshake) {
            if (std::optional<RawReply> scripted = m_onHandshake(number)) {
                return *scripted;
            }
        }
        m_keys.push_back("key" + std::to_string(number));
        return envelope("0", "", makeHandshakeData(m_keys.back()));
    }
    // A body of neither kind, or a call before any handshake, gets errcode 1. A call that does not
    // open with the newest key gets errcode 2. Only opened calls are recorded in calls() and
    // callPaths().
    if (!body.starts_with(kCallBodyPrefix) || m_keys.empty()) {
        return envelope("1", "no call key", "");
    }
    const std::optional<ServiceRequest> request =
        openRequest(std::string_view(body).substr(kCallBodyPrefix.size()), m_keys.back());
    if (!request) {
        return envelope("2", "bad request", "");
    }
    m_calls.push_back(*request);
    m_callPaths.push_back(path);
    // The handler is copied and the lock released before it runs, so a handler may call members
    // that take the same mutex, such as calls().
    const CallHandler handler = m_onCall;
    lock.unlock();
    return handler ? handler(*request) : envelope("0", "", "");
}

}  // namespace k3::test
