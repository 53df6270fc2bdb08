// "k3drawd export" as an operator runs it for a backup: every stored draw, corrections as their
// current numbers, in a file that "k3drawd import" takes back into another database unchanged.
#include "tests/support/drawd_run.h"
#include "tests/support/postgres_database.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace k3 {
namespace {

using test::ProcessEnd;
using test::runDrawd;

// More than one page of the export's reads: the days from 2026-01-01 on, 82 draws each.
constexpr int kDraws = 1234;

// Builds an 11-digit period from "202601", the day as two digits (1 + index / 82) and the draw of
// that day as three digits (1 + index % 82). Index 83 gives day 2, draw 2, so "20260102002". The
// last index, 1233, gives "20260116003", so every period stays in January.
std::string periodOf(int index) {
    char text[24];  // room for any int the compiler must allow for
    std::snprintf(text, sizeof text, "202601%02d%03d", 1 + index / 82, 1 + index % 82);
    return text;
}

// Reads index as base-6 digits, each plus one, to get three dice. The numbers repeat every 216
// draws. Index 1 gives "2,1,1", which differs from the correction "6,6,6" stored for it below.
std::string numbersOf(int index) {
    return std::to_string(1 + index % 6) + "," + std::to_string(1 + index / 6 % 6) + "," +
           std::to_string(1 + index / 36 % 6);
}

// Reads the file in binary mode, so its line ends come back byte for byte and can be compared with
// what the service prints.
std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class K3drawdExportTest : public ::testing::Test {
protected:
    // A SQLite database of kDraws imported draws (times and seeds left to the service), the
    // second of them corrected.
    std::string filledDatabase() {
        const std::string path = m_dir.file("draws.sqlite3");
        std::ofstream lines(m_dir.file("import.txt"));
        // Each line has the fields name, period, time, numbers and seed, split by "|+|". Here
        // name, time and seed are left empty.
        for (int i = 0; i < kDraws; ++i) lines << "|+|" << periodOf(i) << "|+||+|" << numbersOf(i) << "\n";
        lines.close();
        expectDone(runDrawd({"import", "--db", path, m_dir.file("import.txt")}));
        // Gives the second draw new numbers, so the export must show the corrected value and not
        // the imported "2,1,1".
        expectDone(runDrawd({"add", "--db", path, "--correct", periodOf(1), "6,6,6"}));
        return path;
    }

    // Uses EXPECT rather than ASSERT, so a failed command lets the test go on and prints that
    // command's output.
    static void expectDone(const ProcessEnd& end) { EXPECT_EQ(end.exitStatus, 0) << end.output; }

    test::TempDir m_dir;
};

TEST_F(K3drawdExportTest, AnExportImportedElsewhereGivesTheSameDraws) {
    const std::string source = filledDatabase();
    const std::string file = m_dir.file("backup.txt");
    // With a file argument, the draws go to that file and the process output holds only the
    // summary line.
    const ProcessEnd exported = runDrawd({"export", "--db", source, file});
    EXPECT_EQ(exported.exitStatus, 0) << exported.output;
    EXPECT_NE(exported.output.find("exported 1234 draw(s) to " + file), std::string::npos) << exported.output;
    const std::string text = readWhole(file);
    EXPECT_NE(text.find("|+|" + periodOf(1) + "|+|2026-01-01 08:40:00|+|6,6,6|+|"), std::string::npos);
    // The imported numbers of the corrected draw must not appear anywhere in the export.
    EXPECT_EQ(text.find("|+|" + periodOf(1) + "|+|2026-01-01 08:40:00|+|" + numbersOf(1)), std::string::npos);

    const std::string restored = m_dir.file("restored.sqlite3");
    expectDone(runDrawd({"import", "--db", restored, file}));
    // Without a file argument the draws are printed ahead of the summary. The output then equals
    // the first export plus that line only if the restored database holds the same draws, times
    // and current numbers.
    const ProcessEnd again = runDrawd({"export", "--db", restored});
    EXPECT_EQ(again.exitStatus, 0);
    EXPECT_EQ(again.output, text + "exported 1234 draw(s)\n");
}

TEST_F(K3drawdExportTest, AnEmptyDatabaseExportsAnEmptyFile) {
    const std::string file = m_dir.file("empty.txt");
    // "new.sqlite3" does not exist yet. Exporting it succeeds and writes a file with no lines.
    const ProcessEnd exported = runDrawd({"export", "--db", m_dir.file("new.sqlite3"), file});
    EXPECT_EQ(exported.exitStatus, 0) << exported.output;
    EXPECT_EQ(readWhole(file), "");
}

TEST_F(K3drawdExportTest, ADatabaseThatCannotBeOpenedIsExitTwoAndNoFile) {
    const std::string file = m_dir.file("none.txt");
    // The folder is missing, so the database can be neither opened nor created. This must end with
    // exit 2 and a message prefixed with the command, and must create no output file.
    const ProcessEnd exported = runDrawd({"export", "--db", m_dir.file("no/such/folder/draws.sqlite3"), file});
    EXPECT_EQ(exported.exitStatus, 2) << exported.output;
    EXPECT_NE(exported.output.find("k3drawd export: "), std::string::npos) << exported.output;
    EXPECT_FALSE(std::ifstream(file).good());
}

TEST_F(K3drawdExportTest, APostgresDatabaseExportsWhatASQLiteFileGaveIt) {
    test::PostgresDatabase database;
    // ASSERT stops this test when no PostgreSQL server is available, before any draws are written.
    ASSERT_TRUE(database.isReady()) << database.error();
    const std::string file = m_dir.file("from-sqlite.txt");
    // Chains SQLite into the file, the file into PostgreSQL, and PostgreSQL back into the output.
    // The last export must match the file byte for byte.
    expectDone(runDrawd({"export", "--db", filledDatabase(), file}));
    expectDone(runDrawd({"import", "--db", database.url(), file}));
    const ProcessEnd exported = runDrawd({"export", "--db", database.url()});
    EXPECT_EQ(exported.exitStatus, 0);
    EXPECT_EQ(exported.output, readWhole(file) + "exported 1234 draw(s)\n");
}

}  // namespace
}  // namespace k3
