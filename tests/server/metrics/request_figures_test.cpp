// The request figures: exact counts from many threads at once, statuses outside the table as
// "other", durations in cumulative buckets, and call names that are not functions as "refused".
#include "server/metrics/metric_family.h"
#include "server/metrics/process_figures.h"
#include "server/metrics/request_figures.h"
#include "server/metrics/service_metrics.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace k3 {
namespace {

using namespace std::chrono_literals;

// Finds the family by its exact name. When none matches it records a non-fatal failure and returns
// a static empty family, so the caller goes on over no metrics instead of crashing.
const prometheus::MetricFamily& familyNamed(const std::vector<prometheus::MetricFamily>& families,
                                            const std::string& name) {
    for (const auto& family : families) {
        if (family.name == name) return family;
    }
    ADD_FAILURE() << "no family " << name;
    static const prometheus::MetricFamily none;
    return none;
}

// Joins the labels in the order the metric lists them, each as "name=value " with a trailing
// space. The expected keys in the tests below depend on that exact shape, with route before
// status.
std::string labelsOf(const prometheus::ClientMetric& metric) {
    std::string text;
    for (const auto& label : metric.label) text += label.name + "=" + label.value + " ";
    return text;
}

// The requests counted, by their labels.
std::map<std::string, double> requestCounts(const RequestFigures& figures) {
    std::map<std::string, double> counts;
    // Collects once, then keys each counter by its label text, so comparing with an expected map
    // does not depend on the order the metrics are emitted in.
    const std::vector<prometheus::MetricFamily> families = figures.collect();
    for (const auto& metric : familyNamed(families, "k3drawd_requests_total").metric)
        counts[labelsOf(metric)] = metric.counter.value;
    return counts;
}

// Four threads each answer 1000 probe calls with 200, so probe/200 reaches 4 × 1000 = 4000. In the
// same loop they answer 1000 protocol calls, alternating 200 on odd i and 503 on even i, so each
// of those two series reaches 4 × 500 = 2000. The map must equal the expected map exactly, so no
// other route and status pair may appear in the output.
TEST(RequestFiguresTest, CountsEveryRequestOfManyThreadsByRouteAndStatus) {
    RequestFigures figures;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&figures] {
            for (int i = 0; i < 1000; ++i) {
                figures.answered(RouteLabel::Probe, 200, 50us);
                figures.answered(RouteLabel::Protocol, i % 2 ? 200 : 503, 2ms);
            }
        });
    }
    // Joins every thread before reading, so all 8000 calls have been counted.
    for (auto& thread : threads) thread.join();
    const std::map<std::string, double> expected{{"route=protocol status=200 ", 2000},
                                                 {"route=protocol status=503 ", 2000},
                                                 {"route=probe status=200 ", 4000}};
    EXPECT_EQ(requestCounts(figures), expected);
}

// Statuses 418 and 599 both fall outside the table and merge into one page/other series with count
// 2. Status 431 is in the table, so it keeps its own series under the refused route.
TEST(RequestFiguresTest, StatusesOutsideTheTableCountAsOther) {
    RequestFigures figures;
    figures.answered(RouteLabel::Page, 418, 1ms);
    figures.answered(RouteLabel::Page, 599, 1ms);
    figures.answered(RouteLabel::Refused, 431, 1ms);
    const std::map<std::string, double> expected{{"route=page status=other ", 2}, {"route=refused status=431 ", 1}};
    EXPECT_EQ(requestCounts(figures), expected);
}

// Traced: 50µs = 0.00005 and 100µs = 0.0001 both fall under the first bound 0.0001, so bucket[0]
// is 2. 3ms first fits at 0.005, so bucket[5] is 3. 2s fits no finite bound, so only +Inf reaches
// 4. The sum is 0.00005 + 0.0001 + 0.003 + 2 = 2.00315.
TEST(RequestFiguresTest, DurationsFallIntoCumulativeBuckets) {
    DurationBuckets buckets;
    buckets.observe(50us);   // <= 0.0001
    buckets.observe(100us);  // on a bound: in it
    buckets.observe(3ms);    // <= 0.005
    buckets.observe(2s);     // above every bound
    const prometheus::ClientMetric metric = buckets.collect();
    // There is one bucket per bound plus a final +Inf bucket.
    ASSERT_EQ(metric.histogram.bucket.size(), DurationBuckets::kBounds.size() + 1);
    EXPECT_EQ(metric.histogram.bucket[0].cumulative_count, 2u);  // le 0.0001
    EXPECT_EQ(metric.histogram.bucket[4].cumulative_count, 2u);  // le 0.0025
    EXPECT_EQ(metric.histogram.bucket[5].cumulative_count, 3u);  // le 0.005
    EXPECT_EQ(metric.histogram.bucket[12].cumulative_count, 3u);  // le 1
    EXPECT_EQ(metric.histogram.bucket.back().cumulative_count, 4u);  // +Inf
    EXPECT_EQ(metric.histogram.sample_count, 4u);
    EXPECT_NEAR(metric.histogram.sample_sum, 2.00315, 1e-9);
}

// Matching is exact and case-sensitive, as "GETFORECAST" shows. Every other text, the empty one
// included, maps to Refused, so callers cannot grow the set of call labels.
TEST(RequestFiguresTest, OnlyTheProtocolsFunctionsNameACall) {
    const std::vector<std::pair<std::string, CallLabel>> cases{
        {"init", CallLabel::Init},
        {"getInit", CallLabel::GetInit},
        {"newestdraw", CallLabel::NewestDraw},
        {"select_draw", CallLabel::SelectDraw},
        {"select_draw_date", CallLabel::SelectDrawDate},
        {"getforecast", CallLabel::GetForecast},
        // A caller's own name never becomes a label of its own.
        {"handshake", CallLabel::Refused},
        {"refused", CallLabel::Refused},
        {"GETFORECAST", CallLabel::Refused},
        {"", CallLabel::Refused},
        {"drop table", CallLabel::Refused},
    };
    for (const auto& [name, label] : cases) EXPECT_EQ(callLabelOf(name), label) << name;
}

// Two opens and one close leave one connection open. One Address refusal counts 1 under
// cap="address", while cap="total" is still written with 0. The samplers add their families to the
// text when text() builds it.
TEST(ServiceMetricsTest, TheTextHoldsConnectionsSamplersAndProcessFigures) {
    ServiceMetrics metrics;
    metrics.connectionOpened();
    metrics.connectionOpened();
    metrics.connectionClosed();
    metrics.connectionRefused(ConnectionCap::Address);
    metrics.addSampler([](std::vector<prometheus::MetricFamily>& families) {
        families.push_back(gaugeFamily("k3drawd_test_figure", "A figure of the test.", 42));
    });
    metrics.addSampler([](std::vector<prometheus::MetricFamily>& families) {
        for (prometheus::MetricFamily& family : processFigures()) families.push_back(std::move(family));
    });
    const std::string text = metrics.text();
    // Each expected line ends in "\n" so the value cannot be the start of a longer number.
    // process_threads is matched only up to its space because its value varies.
    for (const char* line : {"k3drawd_connections_open 1\n", "k3drawd_connections_refused_total{cap=\"address\"} 1\n",
                             "k3drawd_connections_refused_total{cap=\"total\"} 0\n", "k3drawd_test_figure 42\n",
                             "# TYPE process_cpu_seconds_total counter\n", "process_threads "}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
    }
}

}  // namespace
}  // namespace k3
