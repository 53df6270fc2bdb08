// The CSV files for spreadsheet programs, byte for byte.
#include "stats/csv_export.h"

#include "tests/stats/draw_records.h"

#include <gtest/gtest.h>

#include <ostream>

namespace k3 {
namespace {

// One input text and the exact field csvField must turn it into.
struct FieldCase {
    const char* text;
    const char* field;
};

// Gives gtest a readable name for a failing case: the input text in brackets.
void PrintTo(const FieldCase& field, std::ostream* out) { *out << '[' << field.text << ']'; }

class CsvField : public ::testing::TestWithParam<FieldCase> {};

// A field is quoted only when it contains a comma, a quote or a line break, and inner quotes are
// doubled, so say "hi" becomes "say ""hi""". Empty and non-ASCII text stay bare.
TEST_P(CsvField, QuotedOnlyWhenItMustBe) { EXPECT_EQ(csvField(GetParam().text), GetParam().field); }

INSTANTIATE_TEST_SUITE_P(Fields, CsvField,
                         ::testing::Values(FieldCase{"20261210045", "20261210045"}, FieldCase{"", ""},
                                           FieldCase{"1,3,5", "\"1,3,5\""}, FieldCase{"中", "中"},
                                           FieldCase{"say \"hi\"", "\"say \"\"hi\"\"\""},
                                           FieldCase{"two\r\nlines", "\"two\r\nlines\""},
                                           FieldCase{"one\nline", "\"one\nline\""}));

// Rows keep the table's newest-first order. The sum is computed only from readable numbers, so
// 1+1+3 gives 5, while "bad" and a short row leave the sum empty; the short row also leaves the
// numbers empty.
TEST(CsvExport, HistoryWithByteOrderMarkNewestFirst) {
    const std::vector<std::vector<std::string>> table{
        {"jl", "20261210048", "2026-12-10 16:20:00", "1,1,3", "29235"},
        {"jl", "20261210047", "2026-12-10 16:10:00", "bad", "1"},
        {"jl", "20261210046"}};
    EXPECT_EQ(historyCsv(test::drawRecords(table)),
              "\xEF\xBB\xBF期号,开奖号,和值\r\n"
              "20261210048,\"1,1,3\",5\r\n"
              "20261210047,bad,\r\n"
              "20261210046,,\r\n");
}

// Rows are written in the order given, each labelled first-last期 with 挂, 中 or 等开 for its state.
// The prediction "1,2" is quoted because it contains a comma.
TEST(CsvExport, PlanRowsOldestFirstWithTheirResult) {
    PlanRecord plan;
    plan.formulaPeriods = 3;
    PlanRow hit;
    hit.firstLabel = "045";
    hit.lastLabel = "047";
    hit.prediction = "3";
    hit.state = RowState::Hit;
    PlanRow waiting = hit;
    waiting.firstLabel = "047";
    waiting.lastLabel = "049";
    waiting.prediction = "1,2";
    waiting.state = RowState::Waiting;
    PlanRow missed = hit;
    missed.state = RowState::Missed;
    plan.rows = {missed, hit, waiting};
    EXPECT_EQ(planCsv(plan),
              "\xEF\xBB\xBF计划期数,预测,结果\r\n"
              "045-047期,3,挂\r\n"
              "045-047期,3,中\r\n"
              "047-049期,\"1,2\",等开\r\n");
}

// A default plan with no rows still gives the byte order mark and the heading line.
TEST(CsvExport, EmptyPlanHasTheHeadingOnly) {
    EXPECT_EQ(planCsv(PlanRecord()), "\xEF\xBB\xBF计划期数,预测,结果\r\n");
}

}  // namespace
}  // namespace k3
