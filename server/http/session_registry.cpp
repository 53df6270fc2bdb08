// Sessions hold no lock of the registry while they run: it only counts and finds them.
#include "server/http/session_registry.h"

#include <vector>

namespace k3 {

void SessionRegistry::add(const std::shared_ptr<RegisteredSession>& session) {
    std::scoped_lock lock(m_mutex);
    // Keyed by raw pointer so that a destructor can remove itself with this. A repeated add keeps
    // the first entry.
    m_sessions.emplace(session.get(), session);
}

void SessionRegistry::remove(const RegisteredSession* session) {
    std::scoped_lock lock(m_mutex);
    m_sessions.erase(session);
}

size_t SessionRegistry::size() const {
    std::scoped_lock lock(m_mutex);
    return m_sessions.size();
}

void SessionRegistry::forEach(const std::function<void(RegisteredSession&)>& visit) const {
    std::vector<std::shared_ptr<RegisteredSession>> alive;
    {
        std::scoped_lock lock(m_mutex);
        alive.reserve(m_sessions.size());
        for (const auto& [key, session] : m_sessions) {
            // Entries whose session is gone are skipped here, though size counts them until
            // remove. Locking keeps each live session alive until its visit returns.
            if (std::shared_ptr<RegisteredSession> held = session.lock()) {
                alive.push_back(std::move(held));
            }
        }
    }
    // Outside the lock, a visit that ends in remove cannot deadlock on the mutex.
    for (const std::shared_ptr<RegisteredSession>& session : alive) {
        visit(*session);
    }
}

}  // namespace k3
