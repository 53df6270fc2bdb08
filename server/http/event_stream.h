// Connections held open for a stream of server-sent events. Each event is formatted once and the
// same bytes are handed to every subscriber; a subscriber writes them on its own connection and
// drops out when it falls behind.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace k3 {

using SharedBytes = std::shared_ptr<const std::string>;

class StreamSubscriber {
public:
    virtual ~StreamSubscriber() = default;
    // From any thread: the bytes are written after those handed over before.
    virtual void deliver(const SharedBytes& bytes) = 0;
};

class EventStream {
public:
    // From now on the subscriber gets every event. When lastEventId names an event and the
    // latest event is another one, the latest is handed to it first: a client that reconnects
    // after it missed events catches up with the newest.
    void subscribe(const std::shared_ptr<StreamSubscriber>& subscriber, std::string_view lastEventId);
    void unsubscribe(const StreamSubscriber* subscriber);
    // The event id and its formatted bytes become the latest event and go to every subscriber.
    // Called from one thread at a time, so subscribers see events in the order published.
    size_t publish(std::string id, SharedBytes bytes);
    // Bytes that are not the latest event (a heartbeat) to every subscriber.
    size_t broadcast(const SharedBytes& bytes);
    size_t subscribers() const;
    std::string latestId() const;

private:
    // With the lock held.
    std::vector<std::shared_ptr<StreamSubscriber>> aliveSubscribers() const;
    static size_t deliverTo(const std::vector<std::shared_ptr<StreamSubscriber>>& reached,
                            const SharedBytes& bytes);

    mutable std::mutex m_mutex;
    std::unordered_map<const StreamSubscriber*, std::weak_ptr<StreamSubscriber>> m_subscribers;
    std::string m_latestId;
    SharedBytes m_latest;
};

}  // namespace k3
