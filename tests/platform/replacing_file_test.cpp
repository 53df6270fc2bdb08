// The one way files are replaced: what the new file holds and may do, and the temporary files
// that writers killed before their commit leave behind.
#include "platform/replacing_file.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/utf8_path.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace k3 {
namespace {

namespace fs = std::filesystem;

using test::fileBytes;
using test::folderEntries;
using test::writeBytes;

class ReplacingFileTest : public ::testing::Test {
protected:
    test::TempDir scratch;
    // The path is built from UTF-8 text, so folderEntries reports the same non-ASCII name the test
    // compares with.
    const fs::path target = scratch.path() / utf8Path("配置.ini");
};

TEST_F(ReplacingFileTest, ReplacesTheWholeContentAndLeavesNothingElse) {
    // The old content is longer than the new, so any leftover bytes would show that the file was
    // not replaced whole.
    writeBytes(target, "old content that is longer than the new one");
    ASSERT_TRUE(replaceFileContent(target, "new"));
    EXPECT_EQ(fileBytes(target), "new");
    // Only the target is left, so no temporary file survives a commit.
    EXPECT_EQ(folderEntries(scratch.path()), std::vector<std::string>{"配置.ini"});
}

TEST_F(ReplacingFileTest, AFolderThatIsNotThereTakesNoFile) {
    // Without its folder the writer never opens, and write and commit then return false instead of
    // creating anything.
    ReplacingFile file(scratch.path() / "gone" / utf8Path("配置.ini"));
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.write("x"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(folderEntries(scratch.path()), std::vector<std::string>{});
}

TEST_F(ReplacingFileTest, ATargetThatCannotBeReplacedStaysAndLeavesNoTemporary) {
    // A folder in the target's place cannot be replaced: the call fails, the folder keeps its
    // contents and no temporary is left beside it.
    fs::create_directory(target);
    writeBytes(target / "inside", "kept");
    EXPECT_FALSE(replaceFileContent(target, "new"));
    EXPECT_EQ(fileBytes(target / "inside"), "kept");
    EXPECT_EQ(folderEntries(scratch.path()), std::vector<std::string>{"配置.ini"});
}

// A file name placed beside the target, the name the test shows, and whether
// removeStaleTemporaries must delete that file.
struct NameCase {
    const char* name;
    const char* file;
    bool removed;
};

// Test names show the case name rather than the bytes of the case.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class StaleTemporaryNameTest : public ::testing::TestWithParam<NameCase> {};

// Only names a writer of this very file makes are taken for its temporary files.
TEST_P(StaleTemporaryNameTest, RemovesOnlyTemporariesOfTheTarget) {
    const test::TempDir scratch;
    const fs::path target = scratch.path() / utf8Path("配置.ini");
    writeBytes(target, "kept");
    writeBytes(scratch.path() / utf8Path(GetParam().file), "other");
    removeStaleTemporaries(target);
    // The file must exist afterwards exactly when the case says it is kept.
    EXPECT_EQ(fs::exists(scratch.path() / utf8Path(GetParam().file)), !GetParam().removed);
    // The target itself is never touched.
    EXPECT_EQ(fileBytes(target), "kept");
}

// From these cases, a temporary's name is a dot, the target's file name, ".tmp-" and exactly six
// ASCII letters or digits; five or seven characters, an underscore, no leading dot or another
// file's name keep the file.
INSTANTIATE_TEST_SUITE_P(Names, StaleTemporaryNameTest,
                         ::testing::Values(NameCase{"Temporary", ".配置.ini.tmp-a1B2c3", true},
                                           NameCase{"UsersBackup", "配置.ini.backup", false},
                                           NameCase{"WithoutTheDot", "配置.ini.tmp-a1B2c3", false},
                                           NameCase{"AnotherFilesTemporary", ".其他.ini.tmp-a1B2c3", false},
                                           NameCase{"FiveCharacters", ".配置.ini.tmp-a1B2c", false},
                                           NameCase{"SevenCharacters", ".配置.ini.tmp-a1B2c3d", false},
                                           NameCase{"NotLettersOrDigits", ".配置.ini.tmp-a1B_c3", false}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(StaleTemporaryTest, AFolderThatIsNotThereIsNoError) {
    const test::TempDir scratch;
    // A missing folder is skipped without an exception.
    EXPECT_NO_THROW(removeStaleTemporaries(scratch.path() / "gone" / utf8Path("配置.ini")));
}

}  // namespace
}  // namespace k3
