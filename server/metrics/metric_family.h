// Prometheus metric families built by hand, for figures that are read at a scrape rather than
// kept in prometheus-cpp's registry.
#pragma once

#include <prometheus/metric_family.h>

#include <string>

namespace k3 {

// A family without metrics yet, of that name, help text and type.
prometheus::MetricFamily metricFamily(std::string name, std::string help, prometheus::MetricType type);

// A family of one gauge, or of one counter.
prometheus::MetricFamily gaugeFamily(std::string name, std::string help, double value);
prometheus::MetricFamily counterFamily(std::string name, std::string help, double value);

}  // namespace k3
