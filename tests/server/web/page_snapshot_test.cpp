// The page's snapshot: the honest plan of each formula-periods choice, the statistics and history
// CSV of each draw count, an event id and ETags that name the draws alone, and texts from the
// store kept as data, also inside the page.
#include "server/web/page_snapshot.h"

#include "stats/csv_export.h"
#include "stats/honest_plan.h"
#include "tests/support/made_up_draws.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace k3 {
namespace {

std::vector<StoredDraw> storedDraws(int count) {
    std::vector<StoredDraw> draws;
    for (const std::vector<std::string>& row : test::madeUpDrawRows(count))
        draws.push_back({fromTableRow(row), 0});
    return draws;
}

std::vector<DrawRecord> records(const std::vector<StoredDraw>& draws) {
    std::vector<DrawRecord> plain;
    for (const StoredDraw& draw : draws) plain.push_back(draw.record);
    return plain;
}

TEST(PageSnapshot, PlansAreTheHonestPlanOfEachChoice) {
    const std::vector<StoredDraw> draws = storedDraws(80);
    const PageSnapshot snapshot = makePageSnapshot("独胆定1码", draws, 1797155400, "20261213060");
    for (int periods = 1; periods <= kPageFormulaPeriods; ++periods) {
        const auto plan = nlohmann::json::parse(snapshot.plans[static_cast<std::size_t>(periods - 1)].body);
        EXPECT_EQ(plan["box"].get<std::string>(),
                  honestPlan("独胆定1码", periods, records(draws)).value().planBox);
        EXPECT_EQ(plan["note"].get<std::string>(), kHonestPlanNote);
    }
    const auto listed = nlohmann::json::parse(snapshot.draws.body);
    EXPECT_EQ(listed["draws"].size(), 50U);
    EXPECT_EQ(listed["newest"]["period"], draws.front().record.period);
    EXPECT_EQ(listed["next"]["at"].get<int64_t>(), 1797155400);
    EXPECT_EQ(listed["id"], snapshot.eventId);
    EXPECT_TRUE(snapshot.event.starts_with("id: " + snapshot.eventId + "\nevent: draws\ndata: {"));
    EXPECT_TRUE(snapshot.event.ends_with("}\n\n"));
}

struct DrawCountCase {
    std::size_t count;  // the draws the statistics are asked over
    int stored;         // the draws there are
    const char* note;
};

// Each count takes the newest draws up to it, over what there is when there are fewer, with the
// statistics window's note; the draw list stays on the newest 50.
TEST(PageSnapshot, StatisticsAndHistoryOfEachDrawCount) {
    const DrawCountCase cases[] = {
        {50, 30, "只有30期开奖数据，按现有30期统计"},
        {100, 30, "只有30期开奖数据，按现有30期统计"},
        {200, 30, "只有30期开奖数据，按现有30期统计"},
        {500, 30, "只有30期开奖数据，按现有30期统计"},
        {50, 120, "统计最近50期"},
        {100, 120, "统计最近100期"},
        {200, 120, "只有120期开奖数据，按现有120期统计"},
        {500, 120, "只有120期开奖数据，按现有120期统计"},
        {50, 500, "统计最近50期"},
        {100, 500, "统计最近100期"},
        {200, 500, "统计最近200期"},
        {500, 500, "统计最近500期"},
    };
    for (const DrawCountCase& c : cases) {
        SCOPED_TRACE("draws=" + std::to_string(c.count) + " of " + std::to_string(c.stored));
        const std::vector<StoredDraw> draws = storedDraws(c.stored);
        const PageSnapshot snapshot = makePageSnapshot("独胆定1码", draws, std::nullopt, "");
        const std::optional<std::size_t> slot = drawCountSlot(c.count);
        ASSERT_TRUE(slot.has_value());
        const auto statistics = nlohmann::json::parse(snapshot.statistics[*slot].body);
        const auto taken = std::min<std::size_t>(c.count, draws.size());
        EXPECT_EQ(statistics["note"], c.note);
        ASSERT_EQ(statistics["periods"].size(), taken);
        EXPECT_EQ(statistics["sums"].size(), taken);
        EXPECT_EQ(statistics["omissionSeries"][0].size(), taken);
        // Oldest first, ending at the newest draw.
        EXPECT_EQ(statistics["periods"].front(), draws[taken - 1].record.period);
        EXPECT_EQ(statistics["periods"].back(), draws.front().record.period);
        std::vector<DrawRecord> newest = records(draws);
        newest.resize(taken);
        EXPECT_EQ(snapshot.drawsCsv[*slot].body, historyCsv(newest));
        const auto listed = nlohmann::json::parse(snapshot.draws.body);
        EXPECT_EQ(listed["draws"].size(), std::min<std::size_t>(50, draws.size()));
    }
}

TEST(PageSnapshot, OnlyTheOfferedDrawCountsHaveASlot) {
    for (const std::size_t count : {0UL, 1UL, 49UL, 51UL, 499UL, 501UL, 1000UL}) {
        EXPECT_FALSE(drawCountSlot(count).has_value()) << count;
    }
    for (std::size_t slot = 0; slot < kPageDrawCounts; ++slot) {
        EXPECT_EQ(drawCountSlot(kStatisticsDrawCounts[slot]), slot);
    }
}

// Every replica makes the same bytes from the same draws; a correction changes the id and ETags.
TEST(PageSnapshot, SameDrawsSameBytesACorrectionChangesThem) {
    std::vector<StoredDraw> draws = storedDraws(60);
    const PageSnapshot first = makePageSnapshot("独胆定1码", draws, 100, "p");
    const PageSnapshot again = makePageSnapshot("独胆定1码", draws, 100, "p");
    EXPECT_EQ(first.eventId, again.eventId);
    EXPECT_EQ(first.draws.etag, again.draws.etag);
    EXPECT_EQ(first.plans[2].body, again.plans[2].body);
    draws[10].record.numbers = draws[10].record.numbers == "1,1,1" ? "2,2,2" : "1,1,1";
    const PageSnapshot corrected = makePageSnapshot("独胆定1码", draws, 100, "p");
    EXPECT_NE(corrected.eventId, first.eventId);
    EXPECT_NE(corrected.draws.etag, first.draws.etag);
    EXPECT_NE(corrected.statistics[0].etag, first.statistics[0].etag);
    EXPECT_EQ(etagOf(corrected.draws.body), corrected.draws.etag);
}

// A correction of a draw older than the newest 50 is news too: the statistics over more draws
// show it, so the event id changes with them while the draw list stays as it was.
TEST(PageSnapshot, ACorrectionBeyondTheNewest50ChangesTheId) {
    std::vector<StoredDraw> draws = storedDraws(500);
    const PageSnapshot first = makePageSnapshot("独胆定1码", draws, 100, "p");
    draws[300].record.numbers = draws[300].record.numbers == "1,1,1" ? "2,2,2" : "1,1,1";
    const PageSnapshot corrected = makePageSnapshot("独胆定1码", draws, 100, "p");
    EXPECT_NE(corrected.eventId, first.eventId);
    EXPECT_NE(corrected.statistics[3].etag, first.statistics[3].etag);
    EXPECT_NE(corrected.drawsCsv[3].etag, first.drawsCsv[3].etag);
    EXPECT_EQ(corrected.statistics[1].etag, first.statistics[1].etag);
    EXPECT_EQ(corrected.plans[2].etag, first.plans[2].etag);
}

TEST(PageSnapshot, StoreTextsStayData) {
    std::vector<StoredDraw> draws = storedDraws(3);
    draws[0].record.period = "<script>\"\n</script>";
    const PageSnapshot snapshot = makePageSnapshot("独胆定1码", draws, std::nullopt, "");
    const auto listed = nlohmann::json::parse(snapshot.draws.body);
    EXPECT_EQ(listed["newest"]["period"], "<script>\"\n</script>");
    EXPECT_TRUE(listed["next"].is_null());
    // One event is one data line, whatever the texts hold.
    EXPECT_EQ(snapshot.event.find("\n\n"), snapshot.event.size() - 2);
    // In the page, the texts stay inside the block of first data: the page's own two script
    // elements are all it has, and the block still reads as the same data.
    const std::string& page = snapshot.page.body;
    const std::string open = R"(<script type="application/json" id="first">)";
    const std::size_t start = page.find(open) + open.size();
    const std::size_t end = page.find("</script>", start);
    ASSERT_NE(page.find(open), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(page.substr(start, end - start))["draws"], listed);
    std::size_t scripts = 0;
    for (std::size_t at = page.find("<script"); at != std::string::npos; at = page.find("<script", at + 1)) ++scripts;
    EXPECT_EQ(scripts, 2U);
}

TEST(PageSnapshot, NoDraws) {
    const PageSnapshot snapshot = makePageSnapshot("独胆定1码", {}, std::nullopt, "");
    const auto listed = nlohmann::json::parse(snapshot.draws.body);
    EXPECT_TRUE(listed["newest"].is_null());
    EXPECT_TRUE(listed["draws"].empty());
    EXPECT_EQ(nlohmann::json::parse(snapshot.plans[0].body)["figures"]["total"], 0);
}

}  // namespace
}  // namespace k3
