// The page's snapshot: the honest plan of each formula-periods choice, an event id and ETags that
// name the draws alone, and texts from the store kept as data.
#include "server/web/page_snapshot.h"

#include "stats/honest_plan.h"
#include "tests/support/made_up_draws.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace k3 {
namespace {

// Builds count made-up draws through fromTableRow. Each gets 0 as its second field.
std::vector<StoredDraw> storedDraws(int count) {
    std::vector<StoredDraw> draws;
    for (const std::vector<std::string>& row : test::madeUpDrawRows(count))
        draws.push_back({fromTableRow(row), 0});
    return draws;
}

// Strips the stored wrapper, because honestPlan takes plain records.
std::vector<DrawRecord> records(const std::vector<StoredDraw>& draws) {
    std::vector<DrawRecord> plain;
    for (const StoredDraw& draw : draws) plain.push_back(draw.record);
    return plain;
}

// plans[periods - 1] must hold the honest plan for periods, for every choice from 1 to
// kPageFormulaPeriods. Of the 80 draws only 50 are listed. The newest listed is draws.front(), so
// the input runs newest first. next.at repeats the time argument given to makePageSnapshot.
TEST(PageSnapshot, PlansAreTheHonestPlanOfEachChoice) {
    const std::vector<StoredDraw> draws = storedDraws(80);
    const PageSnapshot snapshot = makePageSnapshot("独胆定1码", draws, 1797155400, "20261213060");
    for (int periods = 1; periods <= kPageFormulaPeriods; ++periods) {
        const auto plan = nlohmann::json::parse(snapshot.plans[static_cast<std::size_t>(periods - 1)].body);
        EXPECT_EQ(plan["box"].get<std::string>(), *honestPlan("独胆定1码", periods, records(draws)).planBox);
        EXPECT_EQ(plan["note"].get<std::string>(), kHonestPlanNote);
    }
    const auto listed = nlohmann::json::parse(snapshot.draws.body);
    EXPECT_EQ(listed["draws"].size(), 50U);
    EXPECT_EQ(listed["newest"]["period"], draws.front().record.period);
    EXPECT_EQ(listed["next"]["at"].get<int64_t>(), 1797155400);
    EXPECT_EQ(listed["id"], snapshot.eventId);
    // The event is a server-sent event: an id line, the event name, a data line starting with the
    // JSON object, and a blank line ending it.
    EXPECT_TRUE(snapshot.event.starts_with("id: " + snapshot.eventId + "\nevent: draws\ndata: {"));
    EXPECT_TRUE(snapshot.event.ends_with("}\n\n"));
}

// Every replica makes the same bytes from the same draws; a correction changes the id and ETags.
TEST(PageSnapshot, SameDrawsSameBytesACorrectionChangesThem) {
    std::vector<StoredDraw> draws = storedDraws(60);
    const PageSnapshot first = makePageSnapshot("独胆定1码", draws, 100, "p");
    const PageSnapshot again = makePageSnapshot("独胆定1码", draws, 100, "p");
    EXPECT_EQ(first.eventId, again.eventId);
    EXPECT_EQ(first.draws.etag, again.draws.etag);
    EXPECT_EQ(first.plans[2].body, again.plans[2].body);
    // The ternary always picks numbers that differ from the current ones, so draw 10 is really
    // corrected.
    draws[10].record.numbers = draws[10].record.numbers == "1,1,1" ? "2,2,2" : "1,1,1";
    const PageSnapshot corrected = makePageSnapshot("独胆定1码", draws, 100, "p");
    EXPECT_NE(corrected.eventId, first.eventId);
    EXPECT_NE(corrected.draws.etag, first.draws.etag);
    EXPECT_NE(corrected.statistics.etag, first.statistics.etag);
    // The ETag is etagOf of the body, which is why changing one draw changes it.
    EXPECT_EQ(etagOf(corrected.draws.body), corrected.draws.etag);
}

TEST(PageSnapshot, StoreTextsStayData) {
    std::vector<StoredDraw> draws = storedDraws(3);
    // The period holds markup, a quote and a newline. Parsing must give back the same text, and
    // the newline must not break the event.
    draws[0].record.period = "<script>\"\n</script>";
    const PageSnapshot snapshot = makePageSnapshot("独胆定1码", draws, std::nullopt, "");
    const auto listed = nlohmann::json::parse(snapshot.draws.body);
    EXPECT_EQ(listed["newest"]["period"], "<script>\"\n</script>");
    EXPECT_TRUE(listed["next"].is_null());
    // One event is one data line, whatever the texts hold.
    EXPECT_EQ(snapshot.event.find("\n\n"), snapshot.event.size() - 2);
}

// With no draws the page still yields valid JSON: no newest draw, an empty list, and plans whose
// figures total 0.
TEST(PageSnapshot, NoDraws) {
    const PageSnapshot snapshot = makePageSnapshot("独胆定1码", {}, std::nullopt, "");
    const auto listed = nlohmann::json::parse(snapshot.draws.body);
    EXPECT_TRUE(listed["newest"].is_null());
    EXPECT_TRUE(listed["draws"].empty());
    EXPECT_EQ(nlohmann::json::parse(snapshot.plans[0].body)["figures"]["total"], 0);
}

}  // namespace
}  // namespace k3
