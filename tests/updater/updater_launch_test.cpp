// Writing out, starting and cleaning up the updater on the real file system.
#include "updater/updater_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/recording_process_starter.h"
#include "tests/support/temp_dir.h"
#include "tests/updater/fake_updater_parts.h"

namespace k3 {
namespace {

TEST(UpdaterLaunch, TheUpdaterLivesBesideTheProgram) {
    // The updater's fixed name is joined to the program's folder.
    EXPECT_EQ(updaterPathIn("/opt/快三"), "/opt/快三/更新器");
    EXPECT_EQ(programFileName("澜星吉林快三平刷独胆计划"), "澜星吉林快三平刷独胆计划");
}

TEST(UpdaterLaunch, ArgumentsAreFiveSeparateValuesInOrder) {
    // Spaces inside values do not split them, and the order stays product, old version, new
    // version, URL, program.
    EXPECT_EQ(updaterArguments("产品 名", "1.41", "1.5", "http://h/x y", "程序"),
              (std::vector<std::string>{"产品 名", "1.41", "1.5", "http://h/x y", "程序"}));
}

TEST(UpdaterLaunch, ALeftoverUpdaterIsDeletedAndAMissingOneIsFine) {
    test::TempDir dir;
    const std::string updater = updaterPathIn(dir.path().string());
    test::writeBytes(updater, "old", 0755);
    DiskUpdaterFiles files;
    removeLeftoverUpdater(updater, files);
    EXPECT_FALSE(files.exists(updater));
    // A second removal, with no file left, must pass without error and create nothing.
    removeLeftoverUpdater(updater, files);
    EXPECT_TRUE(test::folderEntries(dir.path()).empty());
}

TEST(UpdaterLaunch, AFailedDeleteOfTheLeftoverIsIgnored) {
    // The file is reported as present but cannot be removed. The removal is tried exactly once and
    // its failure is swallowed.
    test::RefusingFiles files(true);
    removeLeftoverUpdater("/nowhere/更新器", files);
    EXPECT_EQ(files.removeAttempts(), 1);
}

class UpdaterWriter : public testing::Test {
protected:
    test::TempDir m_dir;
    DiskUpdaterFiles m_files;
};

TEST_F(UpdaterWriter, WritesTheBytesUnchangedAndExecutableWhateverTheUmask) {
    // The bytes include NULs, 0x01 and 0xff, so 13 is given as the length. The literal is split so
    // "\x7f" does not absorb the "E".
    const std::string bytes(
        "\x7f"
        "ELF\0\0\x01\xff tail",
        13);
    const std::string path = m_dir.file("更新器");
    // A umask of 077 would clear the group and other bits. The 0755 result therefore shows the
    // mode is set explicitly. The umask is restored before any assertion can end the test.
    const mode_t previous = ::umask(077);
    const bool written = m_files.writeExecutable(path, bytes);
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(test::fileBytes(path), bytes);
    EXPECT_EQ(test::fileMode(path), 0755u);
}

TEST_F(UpdaterWriter, NeverWritesOverAnExistingFile) {
    const std::string path = m_dir.file("更新器");
    test::writeBytes(path, "someone else's", 0644);
    // The write fails and leaves the other file's bytes and its 0644 mode as they were.
    EXPECT_FALSE(m_files.writeExecutable(path, "new bytes"));
    EXPECT_EQ(test::fileBytes(path), "someone else's");
    EXPECT_EQ(test::fileMode(path), 0644u);
}

TEST_F(UpdaterWriter, RunUpdaterReportsAFolderThatIsNotThere) {
    test::RecordingProcessStarter processes;
    // The write fails in the missing folder, so nothing is started and the missing folder is not
    // created.
    EXPECT_FALSE(runUpdater(m_dir.file("missing/更新器"), "bytes", {}, m_files, processes));
    EXPECT_TRUE(processes.started().empty());
    EXPECT_TRUE(test::folderEntries(m_dir.path()).empty());
}

// Starts a script that writes each argument it receives on its own line.
class SpawnStarter : public testing::Test {
protected:
    void SetUp() override {
        // Each argument is written as "[value]" on its own line into a file named after the script
        // plus ".args". This makes empty values and values with spaces visible.
        test::writeBytes(m_script,
                         "#!/bin/sh\n"
                         "for value in \"$@\"; do printf '[%s]\\n' \"$value\"; done > \"$0.args\"\n",
                         0755);
    }

    // -1 stands in when no status is returned for the child.
    int waitFor(int pid) { return test::waitForChild(pid).value_or(-1); }

    test::TempDir m_dir;
    std::string m_script = m_dir.file("记录参数");
    SystemProcessStarter m_starter;
};

TEST_F(SpawnStarter, PassesEveryArgumentAsOneValueWithoutAShell) {
    const std::string marker = m_dir.file("pwned");
    // If these values passed through a shell, the ";", "&" or "$(...)" would create the marker
    // file. The empty last value must still arrive as "[]".
    const std::vector<std::string> arguments = {"澜星 吉林",
                                                "1.41",
                                                "\"quoted\" 'single'",
                                                "http://h/a?x=1&y=2;touch " + marker,
                                                "$(touch " + marker + ")",
                                                ""};
    const auto pid = m_starter.startDetached(m_script, arguments);
    ASSERT_TRUE(pid.has_value());
    EXPECT_EQ(WEXITSTATUS(waitFor(*pid)), 0);

    std::string expected;
    for (const std::string& value : arguments) {
        expected += "[" + value + "]\n";
    }
    EXPECT_EQ(test::fileBytes(m_script + ".args"), expected);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(SpawnStarter, AProgramThatIsNotThereIsNotStarted) {
    // A missing program gives no pid.
    EXPECT_FALSE(m_starter.startDetached(m_dir.file("none"), {"a"}).has_value());
}

}  // namespace
}  // namespace k3
