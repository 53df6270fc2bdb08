// Relaxed atomics: each figure is counted exactly, and a scrape may see one request's count a
// moment before its duration, which Prometheus does not mind.
#include "server/metrics/request_figures.h"

#include "server/metrics/metric_family.h"

#include <algorithm>
#include <string>

namespace k3 {
namespace {

// collect looks names up by a RouteLabel's value, so the names must follow the enum's order.
constexpr std::array<std::string_view, static_cast<size_t>(RouteLabel::Count)> kRouteNames{
    "protocol", "probe", "page", "api", "events", "download", "health", "admin", "metrics", "refused", "other"};

// The protocol's own names for its functions, in CallLabel's order.
constexpr std::array<std::string_view, static_cast<size_t>(CallLabel::Count)> kCallNames{
    "handshake", "init", "getInit", "newestdraw", "select_draw", "select_draw_date", "getforecast", "refused"};

prometheus::ClientMetric::Label label(std::string name, std::string_view value) {
    return {std::move(name), std::string(value)};
}

}  // namespace

CallLabel callLabelOf(std::string_view function) {
    // The search skips the first and last names, so neither handshake nor refused is matched from
    // a function name. Whatever is not found becomes Refused, and a match keeps its index: for
    // example, init becomes 1.
    const auto found = std::find(kCallNames.begin() + 1, kCallNames.end() - 1, function);
    return found == kCallNames.end() - 1 ? CallLabel::Refused
                                         : static_cast<CallLabel>(found - kCallNames.begin());
}

void DurationBuckets::observe(std::chrono::nanoseconds took) {
    const double seconds = std::chrono::duration<double>(took).count();
    // lower_bound picks the first bound not below the duration. A value equal to a bound falls in
    // that bound's bucket, as Prometheus' le requires, and one past every bound lands at index
    // kBounds.size(), the overflow count.
    const size_t bucket = static_cast<size_t>(std::lower_bound(kBounds.begin(), kBounds.end(), seconds) - kBounds.begin());
    m_counts[bucket].fetch_add(1, std::memory_order_relaxed);
    // The sum is kept in whole nanoseconds so the atomic add is exact. A negative duration adds
    // nothing to it but is still counted in the first bucket.
    m_sumNanoseconds.fetch_add(static_cast<uint64_t>(std::max<int64_t>(0, took.count())), std::memory_order_relaxed);
}

prometheus::ClientMetric DurationBuckets::collect() const {
    prometheus::ClientMetric metric;
    uint64_t cumulative = 0;
    // Counts are stored per bucket and made cumulative here, as Prometheus buckets are.
    for (size_t i = 0; i < kBounds.size(); ++i) {
        cumulative += m_counts[i].load(std::memory_order_relaxed);
        metric.histogram.bucket.push_back({cumulative, kBounds[i]});
    }
    // The +Inf bucket adds the overflow count, so its total is the sample count.
    cumulative += m_counts.back().load(std::memory_order_relaxed);
    metric.histogram.bucket.push_back({cumulative, std::numeric_limits<double>::infinity()});
    metric.histogram.sample_count = cumulative;
    metric.histogram.sample_sum = static_cast<double>(m_sumNanoseconds.load(std::memory_order_relaxed)) / 1e9;
    return metric;
}

size_t RequestFigures::statusIndex(int status) {
    const auto found = std::find(kStatuses.begin(), kStatuses.end(), status);
    // Each row of m_requests has one slot past kStatuses for this, which collect reaches with s <=
    // kStatuses.size().
    return static_cast<size_t>(found - kStatuses.begin());  // kStatuses.size() for "other"
}

void RequestFigures::answered(RouteLabel route, int status, std::chrono::nanoseconds took) {
    const size_t r = static_cast<size_t>(route);
    // An unlisted status counts under other, through statusIndex's past-the-end slot.
    m_requests[r][statusIndex(status)].fetch_add(1, std::memory_order_relaxed);
    m_routeDurations[r].observe(took);
}

void RequestFigures::called(CallLabel call, std::chrono::nanoseconds took) {
    m_callDurations[static_cast<size_t>(call)].observe(took);
}

std::vector<prometheus::MetricFamily> RequestFigures::collect() const {
    auto requests = metricFamily("k3drawd_requests_total", "Requests answered, by route and status.",
                           prometheus::MetricType::Counter);
    auto routeDurations = metricFamily("k3drawd_request_duration_seconds",
                                 "Time from a request's last byte to its reply, by route.",
                                 prometheus::MetricType::Histogram);
    for (size_t r = 0; r < kRoutes; ++r) {
        for (size_t s = 0; s <= kStatuses.size(); ++s) {
            const uint64_t count = m_requests[r][s].load(std::memory_order_relaxed);
            if (count == 0) continue;  // a series appears with its first request
            prometheus::ClientMetric metric;
            metric.label = {label("route", kRouteNames[r]),
                            label("status", s < kStatuses.size() ? std::to_string(kStatuses[s]) : "other")};
            metric.counter.value = static_cast<double>(count);
            requests.metric.push_back(std::move(metric));
        }
        // Unlike the counters, every route's histogram is reported, empty ones included.
        prometheus::ClientMetric duration = m_routeDurations[r].collect();
        duration.label = {label("route", kRouteNames[r])};
        routeDurations.metric.push_back(std::move(duration));
    }
    auto callDurations = metricFamily("k3drawd_call_duration_seconds",
                                "Time from a protocol call's last byte to its reply, by function.",
                                prometheus::MetricType::Histogram);
    // Every function, refused included, gets its histogram whether or not it was ever called.
    for (size_t c = 0; c < kCalls; ++c) {
        prometheus::ClientMetric duration = m_callDurations[c].collect();
        duration.label = {label("function", kCallNames[c])};
        callDurations.metric.push_back(std::move(duration));
    }
    // Three families in this order: request counts, route durations and call durations.
    return {std::move(requests), std::move(routeDurations), std::move(callDurations)};
}

}  // namespace k3
