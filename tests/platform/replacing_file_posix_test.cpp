// What only POSIX files have: permission bits, descriptors closed on exec, symbolic links,
// writers killed in a forked copy of the test.
#include "platform/replacing_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace k3 {
namespace {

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

class ReplacingFilePosixTest : public ::testing::Test {
protected:
    test::TempDir scratch;
    std::filesystem::path target = scratch.path() / "配置.ini";
};

TEST_F(ReplacingFilePosixTest, KeepsThePermissionsOfTheFileItReplaces) {
    writeBytes(target, "old");
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(replaceFileContent(target, "new"));
    EXPECT_EQ(test::fileMode(target), 0640u);
}

TEST_F(ReplacingFilePosixTest, ANewFileGetsWhatOpenWouldGiveIt) {
    const ScopedUmask mask(027);
    ASSERT_TRUE(replaceFileContent(target, "new"));
    EXPECT_EQ(test::fileMode(target), 0640u);
}

TEST_F(ReplacingFilePosixTest, ANewFileGetsTheModeItsWriterAsksFor) {
    const ScopedUmask mask(077);
    ReplacingFile file(target, 0755);
    ASSERT_TRUE(file.write("#!/bin/sh\n"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(test::fileMode(target), 0755u);
}

// A program started while the file is open must not inherit it.
TEST_F(ReplacingFilePosixTest, TheTemporaryFileIsClosedOnExec) {
    ReplacingFile file(target);
    ASSERT_TRUE(file.isOpen());
    const int flags = ::fcntl(file.descriptor(), F_GETFD);
    ASSERT_GE(flags, 0);
    EXPECT_NE(flags & FD_CLOEXEC, 0);
}

TEST_F(ReplacingFilePosixTest, AWriterThatWritesItselfUsesTheDescriptor) {
    ReplacingFile file(target);
    ASSERT_TRUE(file.isOpen());
    ASSERT_EQ(::write(file.descriptor(), "abc", 3), 3);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(fileBytes(target), "abc");
}

// A writer killed before its commit leaves its temporary file; the next one to hold the
// writers' lock clears it away.
TEST_F(ReplacingFilePosixTest, ATemporaryOfAKilledWriterIsRemoved) {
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

TEST(StaleTemporaryTest, ALinkWithATemporarysNameIsLeftAlone) {
    const test::TempDir scratch;
    const std::filesystem::path target = scratch.path() / "配置.ini";
    const std::filesystem::path link = scratch.path() / ".配置.ini.tmp-a1B2c3";
    std::filesystem::create_directory_symlink(scratch.path(), link);
    removeStaleTemporaries(target);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}


}  // namespace
}  // namespace k3
