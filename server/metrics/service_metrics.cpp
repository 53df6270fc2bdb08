/*
 * Gathers every figure the service keeps into one Prometheus text exposition. The request,
 * connection and store paths bump counters with relaxed atomic adds, and text() reads them with
 * relaxed loads only when a scrape asks, so each counter shows its own latest value but the
 * counters are not one consistent snapshot. text() builds the families in a fixed order (request
 * figures, connections, store, draws, corrections, store-call times), lets each sampler append its
 * own, then serializes them all at once. The sampler list is the only state behind a lock, shared
 * by addSampler and text().
 */
#include "server/metrics/service_metrics.h"

#include "server/metrics/metric_family.h"

#include <prometheus/text_serializer.h>

#include <sstream>

namespace k3 {

// The cap's enum value is the index into m_refused, which has one slot per cap before Count;
// relaxed order is enough since only the total is read.
void ServiceMetrics::connectionRefused(ConnectionCap cap) {
    m_refused[static_cast<size_t>(cap)].fetch_add(1, std::memory_order_relaxed);
}

// Takes the mutex text() holds while running samplers, so a sampler added during a scrape waits
// for it instead of growing the vector under its loop.
void ServiceMetrics::addSampler(Sampler sampler) {
    const std::lock_guard lock(m_samplersMutex);
    m_samplers.push_back(std::move(sampler));
}

void ServiceMetrics::storeFailed(StoreFailure failure) {
    m_storeFailures[static_cast<size_t>(failure)].fetch_add(1, std::memory_order_relaxed);
}

// Adds count rather than one, since one store may hold several draws; a count of zero leaves the
// total unchanged.
void ServiceMetrics::drawsStored(DrawSourceLabel source, uint64_t count) {
    m_drawsStored[static_cast<size_t>(source)].fetch_add(count, std::memory_order_relaxed);
}

namespace {

// A counter family of one label, a counter for each of its values, counts[i] for values[i].
template <size_t N>
prometheus::MetricFamily countersBy(std::string name, std::string help, const std::string& label,
                                    const std::array<const char*, N>& values,
                                    const std::array<std::atomic<uint64_t>, N>& counts) {
    // N comes from both arrays, so values and counts must have the same length at compile time;
    // m_refused, for one, has two slots and gets two label values, in enum order.
    prometheus::MetricFamily family = metricFamily(std::move(name), std::move(help), prometheus::MetricType::Counter);
    for (size_t i = 0; i < N; ++i) {
        prometheus::ClientMetric metric;
        metric.label = {{label, values[i]}};
        // The uint64_t total becomes a double, as Prometheus holds counters; totals above 2^53
        // lose their lowest digits.
        metric.counter.value = static_cast<double>(counts[i].load(std::memory_order_relaxed));
        family.metric.push_back(std::move(metric));
    }
    return family;
}

}  // namespace

std::string ServiceMetrics::text() const {
    // The request families come first; everything below appends after them.
    std::vector<prometheus::MetricFamily> families = m_requests.collect();
    families.push_back(gaugeFamily("k3drawd_connections_open", "Connections held open now.",
                                   static_cast<double>(m_openConnections.load(std::memory_order_relaxed))));
    families.push_back(countersBy("k3drawd_connections_refused_total",
                                  "Connections closed unread at accept, by the cap they met (total or per address).",
                                  "cap", {"total", "address"}, m_refused));
    families.push_back(countersBy("k3drawd_store_errors_total",
                                  "Store calls the database refused or did not answer in time, by kind (read or write).",
                                  "kind", {"read", "write"}, m_storeFailures));
    families.push_back(countersBy("k3drawd_draws_stored_total",
                                  "Draws this service stored, by source (its random draws as the writer, or fed ones).",
                                  "source", {"random", "feed"}, m_drawsStored));
    families.push_back(counterFamily("k3drawd_corrections_total", "Corrections this service stored.",
                                     static_cast<double>(m_corrections.load(std::memory_order_relaxed))));
    prometheus::MetricFamily storeCalls =
        metricFamily("k3drawd_store_call_duration_seconds", "Time each store call (a read, a write, the writer's look) took.",
                     prometheus::MetricType::Histogram);
    // The store-call histogram holds a single metric without labels.
    storeCalls.metric.push_back(m_storeCalls.collect());
    families.push_back(std::move(storeCalls));
    {
        // Samplers run under the mutex and append to families in the order they were added; a slow
        // one holds up the scrape and any addSampler.
        const std::lock_guard lock(m_samplersMutex);
        for (const Sampler& sampler : m_samplers) sampler(families);
    }
    std::ostringstream out;
    prometheus::TextSerializer().Serialize(out, families);
    return out.str();
}

}  // namespace k3
