// The encrypted call protocol: hands out call keys, opens calls, dispatches them by function
// name and seals the replies. Every answer is a JSON envelope, errors included.
#pragma once

#include "server/metrics/request_figures.h"
#include "server/protocol/service_error.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k3 {

class CallKeyRegistry;
class Clock;
class RandomSource;

// What a function answers: an error, or its data and whether the data travels encrypted.
struct CallOutcome {
    ServiceError error = ServiceError::None;
    std::string data;
    bool encrypted = false;
};

struct CallFunction {
    std::function<CallOutcome(const std::vector<std::string>& params)> run;
    // A function that reads the store may wait on the database, so it is never answered at once.
    bool readsStore = false;
};
using CallFunctions = std::map<std::string, CallFunction, std::less<>>;

// A request opened once: its reply already settled (a handshake, a refusal), or the named
// function to run with its parameters and the request number its reply is sealed with.
class OpenedCall {
public:
    // A reply settled before any function ran: a refusal, or the handshake's.
    explicit OpenedCall(std::string reply, CallLabel label = CallLabel::Refused)
        : m_reply(std::move(reply)), m_label(label) {}
    OpenedCall(const CallFunction& function, std::string_view name, std::vector<std::string> params,
               int32_t requestNumber)
        : m_function(&function), m_label(callLabelOf(name)), m_params(std::move(params)), m_requestNumber(requestNumber) {}

    // Whether making the reply may wait on the store.
    bool readsStore() const { return m_function != nullptr && m_function->readsStore; }
    // The reply JSON; runs the function when there is one.
    std::string reply() const;
    // What the call is counted as in the operators' figures.
    CallLabel label() const { return m_label; }

private:
    std::string m_reply;
    const CallFunction* m_function = nullptr;  // one of the endpoint's, which outlives the call
    CallLabel m_label = CallLabel::Refused;
    std::vector<std::string> m_params;
    int32_t m_requestNumber = 0;
};

class ProtocolEndpoint {
public:
    ProtocolEndpoint(CallKeyRegistry& keys, RandomSource& random, Clock& clock, CallFunctions functions);

    // Reads a POST body from the client at address: the key search, the decryption and the
    // envelope happen here, once; where the reply is made is the caller's choice.
    OpenedCall open(std::string_view body, const std::string& address);
    // The reply JSON to a POST body, made at once.
    std::string answer(std::string_view body, const std::string& address) { return open(body, address).reply(); }

private:
    OpenedCall handshake(const std::string& address);
    OpenedCall call(std::string_view cipher, const std::string& address);

    CallKeyRegistry& m_keys;
    RandomSource& m_random;
    Clock& m_clock;
    const CallFunctions m_functions;
};

// The JSON envelope of an error.
std::string errorReply(ServiceError error);

}  // namespace k3
