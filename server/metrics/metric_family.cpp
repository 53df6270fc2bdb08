/*
 * Builds Prometheus families by hand: metricFamily makes an empty named and typed family,
 * gaugeFamily adds one unlabelled gauge sample, and counterFamily retypes that family of one
 * sample as a counter.
 */
#include "server/metrics/metric_family.h"

#include <utility>

namespace k3 {

prometheus::MetricFamily metricFamily(std::string name, std::string help, prometheus::MetricType type) {
    prometheus::MetricFamily result;
    result.name = std::move(name);
    result.help = std::move(help);
    result.type = type;
    return result;
}

prometheus::MetricFamily gaugeFamily(std::string name, std::string help, double value) {
    prometheus::MetricFamily family = metricFamily(std::move(name), std::move(help), prometheus::MetricType::Gauge);
    prometheus::ClientMetric metric;
    metric.gauge.value = value;
    family.metric.push_back(std::move(metric));
    return family;
}

prometheus::MetricFamily counterFamily(std::string name, std::string help, double value) {
    prometheus::MetricFamily family = gaugeFamily(std::move(name), std::move(help), 0);
    family.type = prometheus::MetricType::Counter;
    // front() is the one sample gaugeFamily pushed. Its gauge field keeps 0, and only the counter
    // field carries the value.
    family.metric.front().counter.value = value;
    return family;
}

}  // namespace k3
