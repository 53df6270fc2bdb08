// A saved draw history as k3replay replays it and k3drawd imports it: its lines and fields, and
// the file read whole.
#include "draws/history_file.h"

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace k3 {
namespace {

// Rows split at CRLF or LF, including a last line with no line end, and a line that is empty or
// holds only spaces gives no row. Fields are cut at every "|+|" and kept as written, so an empty
// field stays "" and rows here have four, five or seven fields.
TEST(DrawTable, LinesFieldsAndLineEnds) {
    const DrawTable table = parseDrawTable(
        "e1|+|20261210003|+|2026-12-10 08:30:00|+|1,2,3|+|77\r\n"
        "\r\n"
        "   \n"
        "e2|+|20261210002|+||+|4,5,6\n"
        "e3|+|20261210001|+|t|+|1,1,1|+|x9|+|more|+|fields");
    const DrawTable expected = {{"e1", "20261210003", "2026-12-10 08:30:00", "1,2,3", "77"},
                                {"e2", "20261210002", "", "4,5,6"},
                                {"e3", "20261210001", "t", "1,1,1", "x9", "more", "fields"}};
    EXPECT_EQ(table, expected);
}

// Text made only of line ends gives no rows, the same as empty text.
TEST(DrawTable, EmptyTextHasNoRows) {
    EXPECT_TRUE(parseDrawTable("").empty());
    EXPECT_TRUE(parseDrawTable("\r\n\n\r\n").empty());
}

class HistoryFileTest : public ::testing::Test {
protected:
    void write(const std::string& bytes) { test::writeBytes(m_path, bytes); }

    test::TempDir m_dir;
    // Declared after m_dir, so the path is built from the temporary directory once that member
    // exists.
    std::filesystem::path m_path = m_dir.file("history.txt");
};

TEST_F(HistoryFileTest, ReadsTheRowsAndDropsAByteOrderMark) {
    write(
        "\xEF\xBB\xBF"
        "a|+|20261210001|+|t|+|1,2,3|+|5\n");
    const Result<DrawTable> history = readHistoryFile(m_path.string());
    ASSERT_TRUE(history.ok()) << history.error();
    EXPECT_EQ(history.value(), (DrawTable{{"a", "20261210001", "t", "1,2,3", "5"}}));
}

// One field holding bytes that are not UTF-8 fails the whole read instead of giving a row.
TEST_F(HistoryFileTest, RefusesTextThatIsNotUtf8) {
    write("a|+|20261210001|+|\xBF\xAA|+|1,2,3|+|5\n");
    const Result<DrawTable> history = readHistoryFile(m_path.string());
    ASSERT_FALSE(history.ok());
    EXPECT_NE(history.error().find("is not UTF-8"), std::string::npos) << history.error();
}

TEST_F(HistoryFileTest, ReportsAMissingFile) {
    const Result<DrawTable> history = readHistoryFile(m_path.string());
    ASSERT_FALSE(history.ok());
    EXPECT_NE(history.error().find("cannot open " + m_path.string()), std::string::npos) << history.error();
}

// A directory at the path cannot be read as a file; the test checks only that some error text is
// given.
TEST_F(HistoryFileTest, ReportsADirectory) {
    std::filesystem::create_directory(m_path);
    const Result<DrawTable> history = readHistoryFile(m_path.string());
    ASSERT_FALSE(history.ok());
    EXPECT_FALSE(history.error().empty());
}

}  // namespace
}  // namespace k3
