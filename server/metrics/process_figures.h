// The process figures every Prometheus client reports, read from /proc/self: resident and virtual
// memory, open and allowed files, threads, CPU time and start time.
#pragma once

#include <prometheus/metric_family.h>

#include <vector>

namespace k3 {

std::vector<prometheus::MetricFamily> processFigures();

}  // namespace k3
