// The operators' figures that this service's parts hold rather than count: the keys held, the
// event-stream subscribers, the store's health, the writer role, the newest draw and when it was
// stored here; and it counts the draws this service made. The
// ticker's news keeps them; Prometheus reads them at each scrape.
#pragma once

#include "server/feed/draw_origin.h"

#include <prometheus/metric_family.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace k3 {

class CallKeyRegistry;
class Clock;
class DrawFeed;
class EventStream;
class ServiceMetrics;
struct TickerNews;

class ServiceFigures {
public:
    // Adds the figures to what metrics gives Prometheus, so they must outlive its scrapes, and
    // counts the draws made there.
    ServiceFigures(ServiceMetrics& metrics, const CallKeyRegistry& keys, const EventStream& events, DrawFeed& feed,
                   Clock& clock, DrawOrigin source, bool writes);
    ServiceFigures(const ServiceFigures&) = delete;
    ServiceFigures& operator=(const ServiceFigures&) = delete;

    // Called with each piece of the ticker's news.
    void noteNews(const TickerNews& news);

private:
    void sample(std::vector<prometheus::MetricFamily>& families) const;

    ServiceMetrics& m_metrics;
    const CallKeyRegistry& m_keys;
    const EventStream& m_events;
    DrawFeed& m_feed;
    Clock& m_clock;
    const DrawOrigin m_source;
    std::atomic<bool> m_writes;
    std::atomic<int64_t> m_newestStoredAt;  // UTC seconds; 0 before the first draw seen
};

}  // namespace k3
