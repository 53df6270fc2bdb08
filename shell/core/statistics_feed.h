// What the statistics window reads from the program: the draws and the plan the main window
// holds, and a way to fetch a longer history from the service on a worker thread.
#pragma once

#include "draws/draw_record.h"
#include "plan/plan_record.h"
#include "platform/result.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace k3 {

struct StatisticsInputs {
    std::vector<DrawRecord> draws;  // the draws the main window holds, newest first
    PlanRecord boxPlan;             // the plan box's rows
    std::string spec;               // the plan on show
    int32_t periods = 3;
};

// Fetches the count newest draws (newest first); runs on a worker thread, so it uses nothing the
// window thread uses, and gives up when abort is set.
using DrawFetcher =
    std::function<Result<std::vector<DrawRecord>>(int32_t count, const std::atomic<bool>& abort)>;

class StatisticsFeed {
public:
    virtual ~StatisticsFeed() = default;
    virtual StatisticsInputs inputs() const = 0;
    virtual DrawFetcher fetcher() const = 0;
};

}  // namespace k3
