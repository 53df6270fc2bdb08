/*
 * Tests checkDrawEntry and DrawIntake. checkDrawEntry checks a textual DrawEntry against the
 * schedule and clock, fills empty fields with defaults and puts the numbers in order, or returns
 * an exact error message. DrawIntake::take checks a labelled batch entry by entry, stores it all
 * or nothing, and refuses other numbers for a stored period unless a correction is asked for.
 * seedOfPeriod, the default seed, is checked against known values and for staying positive.
 */
#include "server/feed/draw_intake.h"

#include "platform/clock.h"
#include "server/feed/draw_schedule.h"
#include "server/store/open_store.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace k3 {
namespace {

constexpr int64_t kChinaOffset = 8 * 3600;

// Gives the UTC instant of a Beijing wall-clock time by subtracting the eight-hour offset from the
// text read as UTC.
int64_t localOf(std::string_view dateTime) { return *parseDateTimeAsUtc(dateTime) - kChinaOffset; }

// The fields are period, numbers, time, extra and seed. An empty time, extra or seed means the
// default.
DrawEntry entry(std::string period, std::string numbers, std::string time = "", std::string extra = "",
                std::string seed = "") {
    return {std::move(period), std::move(numbers), std::move(time), std::move(extra), std::move(seed)};
}

// The timetable's latest draw at 12:05 is 20261210022 (12:00); 023 is the one ahead.
class DrawEntryTest : public ::testing::Test {
protected:
    CheckedEntry check(const DrawEntry& entry) { return checkDrawEntry(entry, m_schedule, m_clock); }

    // 12:05 Beijing time on the timetable (interval 0): 022 is the newest due draw and 023 the
    // next.
    FakeClock m_clock{0, 0, localOf("2026-12-10 12:05:00"), kChinaOffset};
    DrawSchedule m_schedule{0};
};

// The empty extra becomes the default text. The empty time becomes the timetable time of draw 022
// (12:00), which also sets drawnAt. The empty seed becomes seedOfPeriod of the period. The numbers
// are sorted ascending, so "6,1,3" becomes "1,3,6".
TEST_F(DrawEntryTest, DefaultsFillTheEmptyFields) {
    const CheckedEntry checked = check({"20261210022", "6,1,3", "", "", ""});
    ASSERT_TRUE(checked.draw) << checked.error;
    EXPECT_EQ(checked.draw->record, (DrawRecord{"吉林快三", "20261210022", "2026-12-10 12:00:00", "1,3,6",
                                                seedOfPeriod("20261210022")}));
    EXPECT_EQ(checked.draw->drawnAt, localOf("2026-12-10 12:00:00"));
}

// Spaces around the numbers are dropped before sorting (" 2, 2 ,1" becomes "1,2,2"), and the
// seed's leading zeros are ignored ("0042" is 42). A given time is kept as written and used for
// drawnAt. Draw 023, one ahead of the timetable, is allowed.
TEST_F(DrawEntryTest, GivenFieldsAreKept) {
    const CheckedEntry checked =
        check({"20261210023", " 2, 2 ,1", "2026-12-10 12:10:07", "吉林快三官方", "0042"});
    ASSERT_TRUE(checked.draw) << checked.error;
    EXPECT_EQ(checked.draw->record,
              (DrawRecord{"吉林快三官方", "20261210023", "2026-12-10 12:10:07", "1,2,2", 42}));
    EXPECT_EQ(checked.draw->drawnAt, localOf("2026-12-10 12:10:07"));
    // A seed of "0" is replaced by the period's hash, 887007779. A period years before the clock
    // is accepted.
    EXPECT_EQ(check({"20170204053", "1,1,1", "", "", "0"}).draw->record.seed, 887007779);
}

TEST(SeedOfPeriod, IsTheDocumentedHashBelowTwoToThe31) {
    // FNV-1a of the period text with the top bit cleared, worked out independently.
    EXPECT_EQ(seedOfPeriod("20261210001"), 1170050516);
    EXPECT_EQ(seedOfPeriod("20261210002"), 1220383373);
    EXPECT_EQ(seedOfPeriod("20170204053"), 887007779);
    DrawPeriod period{
        std::chrono::year_month_day{std::chrono::year(2026), std::chrono::month(1), std::chrono::day(1)}, 1};
    // The loop walks 82 draws a day for 366 days from 2026-01-01, which is 30012 periods. Every
    // seed must be above zero, not only non-negative.
    for (int i = 0; i < 82 * 366; ++i, period = nextPeriod(period)) {
        const int32_t seed = seedOfPeriod(periodText(period));
        ASSERT_GT(seed, 0) << periodText(period);
    }
}

// name labels the instance in test names and output, and message is compared whole.
struct BadEntry {
    const char* name;
    DrawEntry entry;
    const char* message;  // the whole message
};

// Printing only the name keeps gtest from dumping the struct's bytes when a case fails.
void PrintTo(const BadEntry& bad, std::ostream* out) { *out << bad.name; }

// Inheriting the fixture gives each parameter the same clock, schedule and check.
class BadEntryTest : public DrawEntryTest, public ::testing::WithParamInterface<BadEntry> {};

TEST_P(BadEntryTest, IsRefusedNamingTheFieldAndTheReason) {
    const CheckedEntry checked = check(GetParam().entry);
    EXPECT_FALSE(checked.draw);
    EXPECT_EQ(checked.error, GetParam().message);
}

// The rules these cases pin down: each number is one digit from 1 to 6, and there are exactly
// three. The period has 11 digits, a real date and a draw from 001 to 082. The period is at most
// one draw past the timetable's next, 023. The time is a full date and time with a valid hour. The
// seed is a decimal from 0 to 2147483647. extra excludes the listed separators and line breaks.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadEntryTest,
    ::testing::Values(
        BadEntry{"ZeroDie", entry("20261210020", "0,1,2"),
                 R"(numbers "0,1,2": "0" is not a die's number 1 to 6)"},
        BadEntry{"SevenDie", entry("20261210020", "1,2,7"),
                 R"(numbers "1,2,7": "7" is not a die's number 1 to 6)"},
        BadEntry{"FourNumbers", entry("20261210020", "1,2,3,4"),
                 R"(numbers "1,2,3,4": three numbers 1 to 6 joined by "," are needed)"},
        BadEntry{"TwoNumbers", entry("20261210020", "1,2"),
                 R"(numbers "1,2": three numbers 1 to 6 joined by "," are needed)"},
        BadEntry{"NoNumbers", entry("20261210020", ""),
                 R"(numbers "": three numbers 1 to 6 joined by "," are needed)"},
        BadEntry{"TwoDigitDie", entry("20261210020", "1,2,12"),
                 R"(numbers "1,2,12": "12" is not a die's number 1 to 6)"},
        BadEntry{"OtherGamesPeriod", entry("2026121020", "1,2,3"),
                 R"(period "2026121020": must be 11 digits, the day YYYYMMDD and the draw 001 to 082)"},
        BadEntry{"LetterInPeriod", entry("2026121002x", "1,2,3"),
                 R"(period "2026121002x": must be 11 digits, the day YYYYMMDD and the draw 001 to 082)"},
        BadEntry{"NoDate", entry("20261332001", "1,2,3"), R"(period "20261332001": 20261332 is not a date)"},
        BadEntry{"February30", entry("20260230001", "1,2,3"),
                 R"(period "20260230001": 20260230 is not a date)"},
        BadEntry{"DrawZero", entry("20261210000", "1,2,3"),
                 R"(period "20261210000": the draw of the day must be 001 to 082)"},
        BadEntry{"Draw83", entry("20261210083", "1,2,3"),
                 R"(period "20261210083": the draw of the day must be 001 to 082)"},
        BadEntry{
            "TwoAhead", entry("20261210024", "1,2,3"),
            R"(period "20261210024": more than one draw ahead of the timetable, whose next draw is 20261210023)"},
        BadEntry{
            "Tomorrow", entry("20261211001", "1,2,3"),
            R"(period "20261211001": more than one draw ahead of the timetable, whose next draw is 20261210023)"},
        BadEntry{"BadTime", entry("20261210020", "1,2,3", "2026-12-10 25:00:00"),
                 R"(time "2026-12-10 25:00:00": must be a Beijing date and time YYYY-MM-DD HH:MM:SS)"},
        BadEntry{"DateOnly", entry("20261210020", "1,2,3", "2026-12-10"),
                 R"(time "2026-12-10": must be a Beijing date and time YYYY-MM-DD HH:MM:SS)"},
        BadEntry{"SeedWord", entry("20261210020", "1,2,3", "", "", "abc"),
                 R"(seed "abc": must be a whole number from 0 to 2147483647)"},
        BadEntry{"SeedTooLarge", entry("20261210020", "1,2,3", "", "", "2147483648"),
                 R"(seed "2147483648": must be a whole number from 0 to 2147483647)"},
        BadEntry{"NegativeSeed", entry("20261210020", "1,2,3", "", "", "-5"),
                 R"(seed "-5": must be a whole number from 0 to 2147483647)"},
        BadEntry{"ExtraBreaksTheReply", entry("20261210020", "1,2,3", "", "a| |b"),
                 R"(extra "a| |b": must not hold "|+|", "| |" or a line break)"}),
    [](const ::testing::TestParamInfo<BadEntry>& instance) { return std::string(instance.param.name); });

// Adds a store in a temporary directory and an intake over it, sharing the fixture's schedule and
// clock. m_intake is declared after m_store, so it is destroyed first.
class DrawIntakeTest : public DrawEntryTest {
protected:
    DrawIntakeTest() {
        std::string error;
        m_store = openDrawStore(m_dir.file("draws.sqlite3"), error);
        m_intake = std::make_unique<DrawIntake>(*m_store, m_schedule, m_clock);
    }

    test::TempDir m_dir;
    std::unique_ptr<DrawStore> m_store;
    std::unique_ptr<DrawIntake> m_intake;
    // The first text becomes the source of correction records. The second is the option named in
    // the message that asks for a correction.
    const IntakeWay m_way{"import", "--correct"};
};

TEST_F(DrawIntakeTest, OneBadEntryStoresNothingAndSaysWhere) {
    const IntakeReport report = m_intake->take(
        {{"line 1", entry("20261210020", "1,2,3")}, {"line 3", entry("20261210021", "1,2,9")}}, false, m_way);
    EXPECT_EQ(report.problem, IntakeProblem::BadEntry);
    EXPECT_EQ(report.error, R"(line 3: numbers "1,2,9": "9" is not a die's number 1 to 6)");
    EXPECT_TRUE(m_store->latest(10).value.empty());
}

// Repeating a period in one batch with the same numbers in another order gives Added and then
// Unchanged, because the numbers are sorted first.
TEST_F(DrawIntakeTest, APeriodTwiceInABatchNeedsTheSameNumbers) {
    const IntakeReport same = m_intake->take(
        {{"line 1", entry("20261210020", "1,2,3")}, {"line 2", entry("20261210020", "3,2,1")}}, false, m_way);
    ASSERT_EQ(same.problem, IntakeProblem::None) << same.error;
    EXPECT_EQ(same.results, (std::vector<PutResult>{{PutKind::Added, ""}, {PutKind::Unchanged, ""}}));

    // Other numbers for a period repeated in the batch are refused even with corrections allowed.
    // Both labels appear in the message and nothing is stored.
    const IntakeReport other = m_intake->take(
        {{"line 1", entry("20261210021", "1,2,3")}, {"line 2", entry("20261210021", "1,2,4")}}, true, m_way);
    EXPECT_EQ(other.problem, IntakeProblem::BadEntry);
    EXPECT_EQ(other.error, "line 2: period 20261210021 comes again with other numbers (first at line 1)");
    EXPECT_FALSE(m_store->find("20261210021").value);
}

TEST_F(DrawIntakeTest, OtherNumbersNeedACorrectionWhichIsRecorded) {
    ASSERT_EQ(m_intake->take({{"", entry("20261210020", "1,2,3")}}, false, m_way).problem,
              IntakeProblem::None);
    // Without a correction, other numbers for a stored period give NeedsCorrection, a message
    // naming the held and offered numbers and m_way's option, and the stored numbers stay.
    const IntakeReport refused = m_intake->take({{"line 4", entry("20261210020", "1,2,4")}}, false, m_way);
    EXPECT_EQ(refused.problem, IntakeProblem::NeedsCorrection);
    EXPECT_EQ(refused.error,
              "line 4: period 20261210020 already holds 1,2,3; to store 1,2,4 instead ask for a correction "
              "(--correct)");
    EXPECT_EQ(m_store->find("20261210020").value->record.numbers, "1,2,3");

    // "4,2,1" is sorted to 1,2,4 before it is compared and stored. The result reports the old
    // numbers, and the correction record takes the clock's current time and m_way's source.
    const IntakeReport corrected = m_intake->take({{"", entry("20261210020", "4,2,1")}}, true, m_way);
    ASSERT_EQ(corrected.problem, IntakeProblem::None) << corrected.error;
    EXPECT_EQ(corrected.results.front(), (PutResult{PutKind::Corrected, "1,2,3"}));
    EXPECT_EQ(m_store->find("20261210020").value->record.numbers, "1,2,4");
    EXPECT_EQ(
        m_store->corrections("20261210020").value,
        (std::vector<CorrectionRecord>{{"20261210020", "1,2,3", "1,2,4", m_clock.nowSeconds(), "import"}}));
}

}  // namespace
}  // namespace k3
