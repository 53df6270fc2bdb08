// The one way files are replaced: what the new file holds and may do, and the temporary files
// that writers killed before their commit leave behind.
#include "platform/replacing_file.h"

#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace k3 {
namespace {

namespace fs = std::filesystem;

using test::fileBytes;
using test::folderEntries;
using test::writeBytes;

// Sets the process's umask for the life of the object.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

class ReplacingFileTest : public ::testing::Test {
protected:
    test::TempDir scratch;
    const fs::path target = scratch.path() / "配置.ini";
};

TEST_F(ReplacingFileTest, ReplacesTheWholeContentAndLeavesNothingElse) {
    writeBytes(target, "old content that is longer than the new one");
    ASSERT_TRUE(replaceFileContent(target, "new"));
    EXPECT_EQ(fileBytes(target), "new");
    EXPECT_EQ(folderEntries(scratch.path()), std::vector<std::string>{"配置.ini"});
}

TEST_F(ReplacingFileTest, KeepsThePermissionsOfTheFileItReplaces) {
    writeBytes(target, "old");
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(replaceFileContent(target, "new"));
    EXPECT_EQ(test::fileMode(target), 0640u);
}

TEST_F(ReplacingFileTest, ANewFileGetsWhatOpenWouldGiveIt) {
    const ScopedUmask mask(027);
    ASSERT_TRUE(replaceFileContent(target, "new"));
    EXPECT_EQ(test::fileMode(target), 0640u);
}

TEST_F(ReplacingFileTest, ANewFileGetsTheModeItsWriterAsksFor) {
    const ScopedUmask mask(077);
    ReplacingFile file(target, 0755);
    ASSERT_TRUE(file.write("#!/bin/sh\n"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(test::fileMode(target), 0755u);
}

// A program started while the file is open must not inherit it.
TEST_F(ReplacingFileTest, TheTemporaryFileIsClosedOnExec) {
    ReplacingFile file(target);
    ASSERT_TRUE(file.isOpen());
    const int flags = ::fcntl(file.descriptor(), F_GETFD);
    ASSERT_GE(flags, 0);
    EXPECT_NE(flags & FD_CLOEXEC, 0);
}

TEST_F(ReplacingFileTest, AWriterThatWritesItselfUsesTheDescriptor) {
    ReplacingFile file(target);
    ASSERT_TRUE(file.isOpen());
    ASSERT_EQ(::write(file.descriptor(), "abc", 3), 3);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(fileBytes(target), "abc");
}

TEST_F(ReplacingFileTest, AFolderThatIsNotThereTakesNoFile) {
    ReplacingFile file(scratch.path() / "gone" / "配置.ini");
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.write("x"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(folderEntries(scratch.path()), std::vector<std::string>{});
}

TEST_F(ReplacingFileTest, ATargetThatCannotBeReplacedStaysAndLeavesNoTemporary) {
    fs::create_directory(target);
    writeBytes(target / "inside", "kept");
    EXPECT_FALSE(replaceFileContent(target, "new"));
    EXPECT_EQ(fileBytes(target / "inside"), "kept");
    EXPECT_EQ(folderEntries(scratch.path()), std::vector<std::string>{"配置.ini"});
}

// A writer killed before its commit leaves its temporary file; the next one to hold the
// writers' lock clears it away.
TEST_F(ReplacingFileTest, ATemporaryOfAKilledWriterIsRemoved) {
    writeBytes(target, "old");
    ASSERT_TRUE(test::runInChild([&] {
        ReplacingFile file(target);
        file.write("half of the new");
        ::_exit(0);  // no commit, no clean-up
    }));
    ASSERT_EQ(folderEntries(scratch.path()).size(), 2u);

    removeStaleTemporaries(target);
    EXPECT_EQ(folderEntries(scratch.path()), std::vector<std::string>{"配置.ini"});
    EXPECT_EQ(fileBytes(target), "old");
}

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
    const fs::path target = scratch.path() / "配置.ini";
    writeBytes(target, "kept");
    writeBytes(scratch.path() / GetParam().file, "other");
    removeStaleTemporaries(target);
    EXPECT_EQ(fs::exists(scratch.path() / GetParam().file), !GetParam().removed);
    EXPECT_EQ(fileBytes(target), "kept");
}

INSTANTIATE_TEST_SUITE_P(Names, StaleTemporaryNameTest,
                         ::testing::Values(NameCase{"Temporary", ".配置.ini.tmp-a1B2c3", true},
                                           NameCase{"UsersBackup", "配置.ini.backup", false},
                                           NameCase{"WithoutTheDot", "配置.ini.tmp-a1B2c3", false},
                                           NameCase{"AnotherFilesTemporary", ".其他.ini.tmp-a1B2c3", false},
                                           NameCase{"FiveCharacters", ".配置.ini.tmp-a1B2c", false},
                                           NameCase{"SevenCharacters", ".配置.ini.tmp-a1B2c3d", false},
                                           NameCase{"NotLettersOrDigits", ".配置.ini.tmp-a1B_c3", false}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(StaleTemporaryTest, ALinkWithATemporarysNameIsLeftAlone) {
    const test::TempDir scratch;
    const fs::path target = scratch.path() / "配置.ini";
    const fs::path link = scratch.path() / ".配置.ini.tmp-a1B2c3";
    fs::create_directory_symlink(scratch.path(), link);
    removeStaleTemporaries(target);
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST(StaleTemporaryTest, AFolderThatIsNotThereIsNoError) {
    const test::TempDir scratch;
    EXPECT_NO_THROW(removeStaleTemporaries(scratch.path() / "gone" / "配置.ini"));
}

}  // namespace
}  // namespace k3
