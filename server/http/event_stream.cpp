// The subscribers are copied out under the lock and handed the bytes outside it, so a publish
// holds up new subscribers only for the copy. Handing over only queues the bytes on the
// subscriber's own thread.
#include "server/http/event_stream.h"

#include <vector>

namespace k3 {

void EventStream::subscribe(const std::shared_ptr<StreamSubscriber>& subscriber,
                            std::string_view lastEventId) {
    std::scoped_lock lock(m_mutex);
    m_subscribers[subscriber.get()] = subscriber;
    // Under the lock: a publish either ran before (and the latest is it) or comes after.
    if (!lastEventId.empty() && m_latest && lastEventId != m_latestId) {
        subscriber->deliver(m_latest);
    }
}

void EventStream::unsubscribe(const StreamSubscriber* subscriber) {
    std::scoped_lock lock(m_mutex);
    m_subscribers.erase(subscriber);
}

size_t EventStream::publish(std::string id, SharedBytes bytes) {
    std::vector<std::shared_ptr<StreamSubscriber>> reached;
    {
        // One lock for both: a subscriber that comes now gets the event either as its catch-up
        // or from this publish, never from both.
        std::scoped_lock lock(m_mutex);
        m_latestId = std::move(id);
        m_latest = bytes;
        reached = aliveSubscribers();
    }
    return deliverTo(reached, bytes);
}

size_t EventStream::broadcast(const SharedBytes& bytes) {
    std::vector<std::shared_ptr<StreamSubscriber>> reached;
    {
        std::scoped_lock lock(m_mutex);
        reached = aliveSubscribers();
    }
    return deliverTo(reached, bytes);
}

std::vector<std::shared_ptr<StreamSubscriber>> EventStream::aliveSubscribers() const {
    std::vector<std::shared_ptr<StreamSubscriber>> alive;
    alive.reserve(m_subscribers.size());
    for (const auto& [key, subscriber] : m_subscribers) {
        if (std::shared_ptr<StreamSubscriber> held = subscriber.lock()) {
            alive.push_back(std::move(held));
        }
    }
    return alive;
}

size_t EventStream::deliverTo(const std::vector<std::shared_ptr<StreamSubscriber>>& reached,
                              const SharedBytes& bytes) {
    for (const std::shared_ptr<StreamSubscriber>& subscriber : reached) {
        subscriber->deliver(bytes);
    }
    return reached.size();
}

size_t EventStream::subscribers() const {
    std::scoped_lock lock(m_mutex);
    return m_subscribers.size();
}

std::string EventStream::latestId() const {
    std::scoped_lock lock(m_mutex);
    return m_latestId;
}

}  // namespace k3
