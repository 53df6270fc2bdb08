// The open connections of the HTTP server, so that a stop can reach the idle ones.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace k3 {

class HttpSession;

class SessionRegistry {
public:
    void add(const std::shared_ptr<HttpSession>& session);
    void remove(const HttpSession* session);
    size_t size() const;
    // Calls visit for each session still alive, outside the registry's lock.
    void forEach(const std::function<void(HttpSession&)>& visit) const;

private:
    mutable std::mutex m_mutex;
    std::unordered_map<const HttpSession*, std::weak_ptr<HttpSession>> m_sessions;
};

}  // namespace k3
