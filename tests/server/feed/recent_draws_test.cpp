// The recent draws in memory: which questions they settle and the answers, as the store would
// give them.
#include "server/feed/recent_draws.h"

#include <gtest/gtest.h>

namespace k3 {
namespace {

// Every field except the period and the numbers is fixed, so two calls with the same period and
// numbers compare equal in the find checks.
StoredDraw draw(const std::string& period, const std::string& numbers = "1,2,3") {
    return {DrawRecord{"吉林快三", period, "", numbers, 1}, 0};
}

// An unanswered query (nullopt) becomes an empty list, so a comparison fails with a readable diff
// instead of throwing.
std::vector<std::string> periodsOf(const std::optional<std::vector<StoredDraw>>& draws) {
    std::vector<std::string> periods;
    for (const StoredDraw& d : draws.value_or(std::vector<StoredDraw>{})) {
        periods.push_back(d.record.period);
    }
    return periods;
}

// count draws newest first, from day 20261210 period count back to 001 then the day before.
std::vector<StoredDraw> newestFirst(size_t count) {
    std::vector<StoredDraw> draws;
    for (size_t i = 0; i < count; ++i) {
        // Each day holds 82 draws: i 0..81 fall on day 10 and i 82..163 on day 9. For example, i =
        // 83 gives day 9 and number 81, which is "20261209081".
        const size_t day = 10 - i / 82;
        const std::string number = std::to_string(82 - i % 82);
        draws.push_back(draw("202612" + std::string(day < 10 ? "0" : "") + std::to_string(day) +
                             std::string(3 - number.size(), '0') + number));
    }
    return draws;
}

TEST(RecentDrawsTest, NothingIsAnsweredBeforeTheFirstLoad) {
    const RecentDraws recent;
    EXPECT_FALSE(recent.isLoaded());
    EXPECT_EQ(recent.latest(1), std::nullopt);
    EXPECT_EQ(recent.find("20261210001"), std::nullopt);
    EXPECT_EQ(recent.ofDay("20261210"), std::nullopt);
}

TEST(RecentDrawsTest, AFullWindowAnswersOnlyWhatLiesInsideIt) {
    RecentDraws recent;
    recent.replace(newestFirst(RecentDraws::kCapacity));  // 20261210082 back to 20261204 ...
    const std::string oldest = newestFirst(RecentDraws::kCapacity).back().record.period;
    // 500 = 6 × 82 + 8, so days 10 to 5 fill 492 places and day 4 adds 082 down to 075.
    ASSERT_EQ(oldest, "20261204075");
    // A nullopt answer means the window cannot settle the question and the store must be asked. An
    // engaged empty vector means the window knows there are none.
    const struct {
        const char* name;
        std::optional<std::vector<StoredDraw>> answer;
        bool answered;
        size_t size;
    } cases[] = {
        {"the 50 newest", recent.latest(50), true, 50},
        {"all 500", recent.latest(500), true, 500},
        {"501 needs the store", recent.latest(501), false, 0},
        {"a whole day inside", recent.ofDay("20261209"), true, 82},
        {"the day of the oldest draw may hold older ones", recent.ofDay("20261204"), false, 0},
        {"an older day", recent.ofDay("20261201"), false, 0},
        {"a later day that has none", recent.ofDay("20261211"), true, 0},
        {"from the oldest on", recent.from(oldest, 3), true, 3},
        {"from before the oldest", recent.from("20261204074", 3), false, 0},
        {"from inside to the newest", recent.from("20261210080", 10), true, 3},
        {"many inside", recent.findMany({"20261210001", "20261209005", "20261211001"}), true, 2},
        {"many with one outside", recent.findMany({"20261210001", "20261201001"}), false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer.has_value(), c.answered) << c.name;
        EXPECT_EQ(c.answer.value_or(std::vector<StoredDraw>{}).size(), c.size) << c.name;
    }
    // from() returns draws oldest first, while latest() returns them newest first.
    EXPECT_EQ(periodsOf(recent.from("20261210080", 10)),
              (std::vector<std::string>{"20261210080", "20261210081", "20261210082"}));
    EXPECT_EQ(periodsOf(recent.latest(2)), (std::vector<std::string>{"20261210082", "20261210081"}));
    // find() returns a nested optional. An empty outer optional means "ask the store"; an engaged
    // outer holding an empty inner means the draw is known to be absent.
    EXPECT_EQ(recent.find("20261210005"), std::optional<std::optional<StoredDraw>>(draw("20261210005")));
    EXPECT_EQ(recent.find("20261211001"), std::make_optional(std::optional<StoredDraw>()));
    // 070 is older than the oldest held draw (075), so the window cannot say whether it exists.
    EXPECT_EQ(recent.find("20261204070"), std::nullopt);
}

TEST(RecentDrawsTest, AStoreSmallerThanTheWindowIsHeldWhole) {
    RecentDraws recent;
    // With fewer draws than the capacity, the window is the whole store, so even older days and
    // periods are answered as empty or absent.
    recent.replace(newestFirst(3));
    EXPECT_EQ(periodsOf(recent.latest(500)),
              (std::vector<std::string>{"20261210082", "20261210081", "20261210080"}));
    EXPECT_EQ(recent.ofDay("20261201"), std::vector<StoredDraw>{});
    EXPECT_EQ(recent.find("20261201001"), std::make_optional(std::optional<StoredDraw>()));
}

TEST(RecentDrawsTest, StoredDrawsJoinInPlaceAndTheOldestLeave) {
    RecentDraws recent;
    recent.replace(newestFirst(RecentDraws::kCapacity));
    // A newer draw joins at the front, a held period is replaced in place, and one older than
    // every held draw is left out.
    recent.add({draw("20261211001"), draw("20261210005", "6,6,6"), draw("20261201001")});
    const std::vector<StoredDraw> held = *recent.latest(500);
    EXPECT_EQ(held.front().record.period, "20261211001");
    // Adding one new draw to a full window evicts 20261204075, leaving 076 as the oldest.
    EXPECT_EQ(held.back().record.period, "20261204076");  // the oldest went to make room
    EXPECT_EQ(recent.find("20261210005").value()->record.numbers, "6,6,6");
    // Older than every held draw: the store may hold others between, so it is not taken in.
    EXPECT_EQ(recent.find("20261201001"), std::nullopt);
    EXPECT_EQ(recent.latest(501), std::nullopt);
}

TEST(RecentDrawsTest, AWholeStoreThatOutgrowsTheWindowIsWholeNoMore) {
    RecentDraws recent;
    // 499 draws are the whole store, so a request for 600 can still be answered with all of them.
    recent.replace(newestFirst(RecentDraws::kCapacity - 1));
    EXPECT_TRUE(recent.latest(600).has_value());
    // Two more draws make 501, trimmed to 500; the window no longer holds the whole store, so 600
    // can no longer be answered.
    recent.add({draw("20261211001"), draw("20261211002")});
    EXPECT_EQ(recent.latest(500)->size(), RecentDraws::kCapacity);
    EXPECT_EQ(recent.latest(600), std::nullopt);
}

}  // namespace
}  // namespace k3
