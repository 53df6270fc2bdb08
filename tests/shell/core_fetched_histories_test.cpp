// The fetched histories follow new draws: each gains a draw it lacks on top and loses its oldest,
// keeps its size, and is left alone when it already has the draw.
#include "shell/core/fetched_histories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace k3 {
namespace {

DrawRecord draw(const std::string& period) { return DrawRecord{"jl", period, "2026-12-01 08:40:00", "1,2,3", 7}; }

std::vector<std::string> periods(const std::vector<DrawRecord>& draws) {
    std::vector<std::string> result;
    for (const DrawRecord& record : draws) result.push_back(record.period);
    return result;
}

TEST(FetchedHistoriesTest, NothingIsFoundBeforeItWasStored) {
    FetchedHistories histories;
    histories.store(100, {draw("003"), draw("002")});
    EXPECT_EQ(histories.find(200), nullptr);
    ASSERT_NE(histories.find(100), nullptr);
    EXPECT_EQ(periods(*histories.find(100)), (std::vector<std::string>{"003", "002"}));
}

TEST(FetchedHistoriesTest, AFullHistoryTakesTheNewDrawAndLosesItsOldest) {
    FetchedHistories histories;
    histories.store(3, {draw("003"), draw("002"), draw("001")});
    histories.store(5, {draw("003"), draw("002")});
    histories.addNewest(draw("004"));
    EXPECT_EQ(periods(*histories.find(3)), (std::vector<std::string>{"004", "003", "002"}));
    EXPECT_EQ(periods(*histories.find(5)), (std::vector<std::string>{"004", "003", "002"}));
}

TEST(FetchedHistoriesTest, ADrawAlreadyOnTopIsNotAddedAgain) {
    FetchedHistories histories;
    histories.store(3, {draw("003"), draw("002"), draw("001")});
    histories.addNewest(draw("003"));
    EXPECT_EQ(periods(*histories.find(3)), (std::vector<std::string>{"003", "002", "001"}));
}

}  // namespace
}  // namespace k3
