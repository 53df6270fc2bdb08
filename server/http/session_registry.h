// The open connections of the HTTP server, requests and event streams alike, so that a stop can
// reach the idle ones.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace k3 {

// An open connection as a stop sees it.
class RegisteredSession {
public:
    virtual ~RegisteredSession() = default;
    // For a stop, from any thread: the connection is closed unless a request on it is still
    // being answered, which goes on to its reply.
    virtual void closeIfIdle() = 0;
};

class SessionRegistry {
public:
    void add(const std::shared_ptr<RegisteredSession>& session);
    void remove(const RegisteredSession* session);
    size_t size() const;
    // Calls visit for each session still alive, outside the registry's lock.
    void forEach(const std::function<void(RegisteredSession&)>& visit) const;

private:
    mutable std::mutex m_mutex;
    std::unordered_map<const RegisteredSession*, std::weak_ptr<RegisteredSession>> m_sessions;
};

}  // namespace k3
