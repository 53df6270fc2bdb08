// A plan spec text added as a plan, then fed draws so that the plan predicts and is verified.
// The first byte gives the formula periods; the rest is "spec" or "spec\nname".
#include "fuzz/fuzz_input.h"
#include "plan/plan_manager.h"
#include "platform/clock.h"

using namespace k3;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto [spec, givenName] = fuzz::splitOnce(fuzz::asText(data + 1, size - 1), '\n');
    const std::string_view name = givenName.empty() ? spec : givenName;
    FakeClock clock(1000, 7);
    PlanManager manager(clock);
    if (!manager.addPlan(spec, name, data[0] % 4)) {
        fuzz::require(manager.planCount() == 0, "a refused plan text adds nothing");
        return 0;
    }
    fuzz::require(manager.planCount() == 1, "an accepted plan text adds one plan");
    manager.processDraw("20261210001", "1,2,3", 1001, "4,5,6");
    manager.processDraw("20261210002", "4,5,6", 1002, "");
    manager.processDraw("20261210003", "6,6,6", 1003, "");
    (void)manager.planTextAt(1);
    (void)manager.lastPredictionAt(1);
    return 0;
}
