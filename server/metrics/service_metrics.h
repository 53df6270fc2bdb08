// What k3drawd tells its operators at /metrics on its admin address, in Prometheus' text format.
// The request path counts into fixed atomic tables (no lock, no allocation); figures that other
// parts hold (keys, the newest draw, the writer role, the store's health) are read only when
// Prometheus asks, through the samplers the program adds at start.
#pragma once

#include "server/metrics/request_figures.h"

#include <prometheus/metric_family.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace k3 {

// The cap that turned a connection away.
enum class ConnectionCap : uint8_t { Total, Address, Count };

// What the database refused: a read or a write.
enum class StoreFailure : uint8_t { Read, Write, Count };

// Where a stored draw came from: this service's random source, or a feed (the admin endpoint).
enum class DrawSourceLabel : uint8_t { Random, Feed, Count };

class ServiceMetrics {
public:
    // Adds the families it reads to the scrape's.
    using Sampler = std::function<void(std::vector<prometheus::MetricFamily>&)>;

    RequestFigures& requests() { return m_requests; }

    void connectionOpened() { m_openConnections.fetch_add(1, std::memory_order_relaxed); }
    void connectionClosed() { m_openConnections.fetch_sub(1, std::memory_order_relaxed); }
    void connectionRefused(ConnectionCap cap);

    // One store call came back after took; one failed.
    void storeCalled(std::chrono::nanoseconds took) { m_storeCalls.observe(took); }
    void storeFailed(StoreFailure failure);

    // Draws this service stored, corrections it stored.
    void drawsStored(DrawSourceLabel source, uint64_t count);
    void correctionsStored(uint64_t count) { m_corrections.fetch_add(count, std::memory_order_relaxed); }

    // Called at start, before the admin address serves.
    void addSampler(Sampler sampler);

    // Every figure in Prometheus' text exposition format.
    std::string text() const;

private:
    RequestFigures m_requests;
    std::atomic<int64_t> m_openConnections{0};
    std::array<std::atomic<uint64_t>, static_cast<size_t>(ConnectionCap::Count)> m_refused{};
    DurationBuckets m_storeCalls;
    std::array<std::atomic<uint64_t>, static_cast<size_t>(StoreFailure::Count)> m_storeFailures{};
    std::array<std::atomic<uint64_t>, static_cast<size_t>(DrawSourceLabel::Count)> m_drawsStored{};
    std::atomic<uint64_t> m_corrections{0};
    mutable std::mutex m_samplersMutex;  // taken per scrape only
    std::vector<Sampler> m_samplers;
};

}  // namespace k3
