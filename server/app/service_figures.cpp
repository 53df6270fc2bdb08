/*
 * Publishes the service's held state as Prometheus gauges and counts the draws it stores while it
 * makes random draws. The constructor registers sample with ServiceMetrics, which calls it at each
 * scrape. Each call reads the key count, the event-stream subscribers, the store's health and the
 * newest period from their owners at that moment. noteNews, fed by the ticker, keeps the two
 * values no owner holds: whether this service writes, and when it last saw a new draw. Both are
 * atomics, so sample can read them while noteNews updates them.
 */
#include "server/app/service_figures.h"

#include "platform/clock.h"
#include "server/feed/draw_feed.h"
#include "server/feed/draw_ticker.h"
#include "server/http/event_stream.h"
#include "server/metrics/metric_family.h"
#include "server/metrics/service_metrics.h"
#include "server/protocol/call_key_registry.h"

#include <string>

namespace k3 {
namespace {

std::string sourceName(DrawOrigin source) { return source == DrawOrigin::Feed ? "feed" : "random"; }

}  // namespace

ServiceFigures::ServiceFigures(ServiceMetrics& metrics, const CallKeyRegistry& keys, const EventStream& events,
                               DrawFeed& feed, Clock& clock, DrawOrigin source, bool writes)
    : m_metrics(metrics),
      m_keys(keys),
      m_events(events),
      m_feed(feed),
      m_clock(clock),
      m_source(source),
      m_writes(writes),
      m_newestStoredAt(feed.newestPeriod().empty() ? 0 : clock.nowSeconds()) {
    // The sampler keeps this pointer, which is why copying is deleted.
    metrics.addSampler([this](std::vector<prometheus::MetricFamily>& families) { sample(families); });
}

void ServiceFigures::noteNews(const TickerNews& news) {
    // The writer role is updated from every piece of news, including news with no new draw.
    m_writes = news.writes;
    if (news.changed == 0) return;
    m_newestStoredAt = m_clock.nowSeconds();
    // Only draws this service wrote as the random source are counted here.
    if (news.writes && m_source == DrawOrigin::Random)
        m_metrics.drawsStored(DrawSourceLabel::Random, static_cast<uint64_t>(news.changed));
}

void ServiceFigures::sample(std::vector<prometheus::MetricFamily>& families) const {
    const std::string newest = m_feed.newestPeriod();
    families.push_back(gaugeFamily("k3drawd_call_keys", "Call keys held for the protocol's clients.",
                                   static_cast<double>(m_keys.size())));
    families.push_back(gaugeFamily("k3drawd_event_subscribers", "Browsers holding the page's event stream.",
                                   static_cast<double>(m_events.subscribers())));
    families.push_back(gaugeFamily("k3drawd_store_healthy",
                                   "1 while the store can be read and its last write succeeded (as /healthz).",
                                   m_feed.health().state().healthy ? 1 : 0));
    families.push_back(gaugeFamily("k3drawd_newest_period",
                                   "The newest period this service serves, as a number (YYYYMMDDNNN).",
                                   newest.empty() ? 0 : std::stod(newest)));
    families.push_back(gaugeFamily("k3drawd_newest_draw_seen_timestamp_seconds",
                                   "When this service stored or took up its newest draw (0: none yet).",
                                   static_cast<double>(m_newestStoredAt.load())));
    prometheus::MetricFamily writer = gaugeFamily(
        "k3drawd_writer", "1 while this service makes the timetable's draws, by its source.", m_writes ? 1 : 0);
    // The single metric from gaugeFamily gets a source label, "feed" or "random".
    writer.metric.front().label = {{"source", sourceName(m_source)}};
    families.push_back(std::move(writer));
}

}  // namespace k3
