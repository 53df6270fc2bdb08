// What the request path counts: requests by route and status, and how long each took, per route
// and per named call. Fixed tables of atomic counters, so that counting takes no lock and no
// allocation; Prometheus reads them through collect().
#pragma once

#include <prometheus/metric_family.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace k3 {

// What a request was for, as the routes name it.
enum class RouteLabel : uint8_t {
    Protocol,
    Probe,
    Page,
    Api,
    Events,
    Download,
    Health,
    Admin,
    Metrics,
    Refused,
    Other,
    Count
};

// The named calls of the protocol, the handshake and the calls refused before a function ran.
enum class CallLabel : uint8_t {
    Handshake,
    Init,
    GetInit,
    NewestDraw,
    SelectDraw,
    SelectDrawDate,
    GetForecast,
    Refused,
    Count
};

// The label of a call function's name; Refused for a name that is not one of them.
CallLabel callLabelOf(std::string_view function);

// Request durations in buckets of fixed bounds (seconds), counted without a lock.
class DurationBuckets {
public:
    static constexpr std::array<double, 13> kBounds{0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                    0.025,  0.05,    0.1,    0.25,  0.5,   1.0};

    void observe(std::chrono::nanoseconds took);
    // As a Prometheus histogram (cumulative buckets, sum in seconds).
    prometheus::ClientMetric collect() const;

private:
    std::array<std::atomic<uint64_t>, kBounds.size() + 1> m_counts{};  // the last: above every bound
    std::atomic<uint64_t> m_sumNanoseconds{0};
};

class RequestFigures {
public:
    // One request answered: its route, its status, the time from its last byte to its reply.
    void answered(RouteLabel route, int status, std::chrono::nanoseconds took);
    // One protocol call answered, by what it called.
    void called(CallLabel call, std::chrono::nanoseconds took);

    // k3drawd_requests_total, k3drawd_request_duration_seconds, k3drawd_call_duration_seconds.
    std::vector<prometheus::MetricFamily> collect() const;

private:
    // The statuses counted one by one; any other counts as "other".
    static constexpr std::array<int, 16> kStatuses{200, 204, 206, 304, 400, 403, 404, 405,
                                                   408, 409, 413, 415, 429, 431, 500, 503};
    static constexpr size_t kRoutes = static_cast<size_t>(RouteLabel::Count);
    static constexpr size_t kCalls = static_cast<size_t>(CallLabel::Count);

    static size_t statusIndex(int status);

    std::array<std::array<std::atomic<uint64_t>, kStatuses.size() + 1>, kRoutes> m_requests{};
    std::array<DurationBuckets, kRoutes> m_routeDurations;
    std::array<DurationBuckets, kCalls> m_callDurations;
};

}  // namespace k3
