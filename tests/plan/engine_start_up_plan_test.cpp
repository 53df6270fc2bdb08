// The plan of a fresh start and the settings that come with it.
#include "plan/start_up_plan.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace k3 {
namespace {

// A manager whose settings are all unlike the start-up ones.
class StartUpPlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_manager.setMaxRows(7);
        m_manager.setHitRate(33);
        m_manager.setClearAfterLosses(1);
    }

    void expectStartUpSettings() const {
        EXPECT_EQ(m_manager.maxRows(), 0);
        EXPECT_EQ(m_manager.hitRate(), 80);
        EXPECT_EQ(m_manager.clearAfterLosses(), 0);
    }

    FakeClock m_clock;
    PlanManager m_manager{m_clock};
};

TEST_F(StartUpPlanTest, AddsThePlanUnderItsTitleWithTheStartUpSettings) {
    EXPECT_TRUE(addStartUpPlan(m_manager, "独胆定1码", "今日独胆", 2));
    EXPECT_EQ(m_manager.planCount(), 1);
    EXPECT_EQ(m_manager.findPlan("今日独胆"), 1);
    expectStartUpSettings();
}

TEST_F(StartUpPlanTest, ARefusedSpecAddsNothingButStillSetsTheSettings) {
    EXPECT_FALSE(addStartUpPlan(m_manager, "no such bet", "no such bet", 1));
    EXPECT_EQ(m_manager.planCount(), 0);
    expectStartUpSettings();
}

}  // namespace
}  // namespace k3
