// What the settings file does with what only POSIX has: permission bits, a current folder that
// can be removed, and a second program writing at once (a forked copy of the test).
#include "shell/core/settings_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "platform/replacing_file.h"
#include "platform/text.h"
#include "shell/core/profile_text.h"

#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace k3 {
namespace {

namespace fs = std::filesystem;

using test::fileBytes;
using test::writeBytes;

class SettingsFilePosixTest : public ::testing::Test {
protected:
    void SetUp() override { settings.prepareSettings(directory); }

    test::TempDir scratch;
    const fs::path directory = scratch.path();
    SettingsFile settings{"澜星吉林快三平刷独胆计划"};
};

TEST_F(SettingsFilePosixTest, ReplacingKeepsTheFilesPermissions) {
    writeBytes(settings.settingsPath(), "");
    fs::permissions(settings.settingsPath(), fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(settings.writeSetting(kFormulaPeriodsKey, "2"));
    EXPECT_EQ(
        fs::status(settings.settingsPath()).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// Two products of the family writing the same file at the same time keep both their values.
TEST_F(SettingsFilePosixTest, TwoProgramsWritingAtOnceKeepEachOthersValues) {
    constexpr int kWrites = 150;
    const pid_t child = test::startInChild([&] {
        SettingsFile other("另一个计划");
        other.prepareSettings(directory);
        for (int i = 1; i <= kWrites; ++i) {
            other.writeSetting(kFormulaPeriodsKey, std::to_string(i));
        }
    });
    for (int i = 1; i <= kWrites; ++i) {
        settings.writeSetting(kBetCountKey, std::to_string(i));
    }
    ASSERT_TRUE(test::waitForChild(child));
    SettingsFile other("另一个计划");
    other.prepareSettings(directory);
    EXPECT_EQ(other.readSetting(kFormulaPeriodsKey, "lost"), std::to_string(kWrites));
    EXPECT_EQ(settings.readSetting(kBetCountKey, "lost"), std::to_string(kWrites));
}

// Started from a folder that was removed: the defaults apply, nothing throws, and a write fails
// without harm.
TEST(SettingsFileDirectoryTest, AGoneCurrentDirectoryMeansDefaultsAndNoFile) {
    const test::TempDir scratch;
    const fs::path gone = scratch.path() / "gone";
    fs::create_directory(gone);
    const fs::path previous = fs::current_path();
    fs::current_path(gone);
    fs::remove(gone);
    SettingsFile settings("澜星吉林快三平刷独胆计划");
    EXPECT_NO_THROW(settings.prepareSettings());
    const std::string formulaPeriods = settings.readSetting(kFormulaPeriodsKey, kFormulaPeriodsDefault);
    const bool written = settings.writeSetting(kFormulaPeriodsKey, "2");
    fs::current_path(previous);
    EXPECT_EQ(formulaPeriods, "3");
    EXPECT_FALSE(written);
    EXPECT_TRUE(settings.settingsPath().empty());
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

// A program that dies halfway through writing leaves the old file whole.
TEST_F(SettingsFilePosixTest, CrashMidWriteLeavesTheOldFile) {
    const std::string old =
        *utf8ToGbk("[另一个计划]\r\n公式期数=1\r\n[澜星吉林快三平刷独胆计划]\r\n公式期数=2\r\n");
    writeBytes(settings.settingsPath(), old);
    const std::string replacement =
        withProfileValue(old, *utf8ToGbk("澜星吉林快三平刷独胆计划"), *utf8ToGbk("公式期数"), "3");
    ASSERT_TRUE(test::runInChild([&] {
        ReplacingFile file(settings.settingsPath());
        file.write(replacement.substr(0, replacement.size() / 2));
        ::_exit(0);  // dies before the write is complete: no commit, no clean-up
    }));
    EXPECT_EQ(fileBytes(settings.settingsPath()), old);
    EXPECT_EQ(settings.readSetting(kFormulaPeriodsKey, "3"), "2");
}

// What a program killed mid-write left beside the file goes at the next write; the user's own
// files beside it stay.
TEST_F(SettingsFilePosixTest, TheNextWriteClearsAwayAKilledWritersTemporary) {
    writeBytes(settings.settingsPath(), *utf8ToGbk("[澜星吉林快三平刷独胆计划]\r\n公式期数=2\r\n"));
    writeBytes(directory / "配置.ini.backup", "the user's copy");
    ASSERT_TRUE(test::runInChild([&] {
        ReplacingFile file(settings.settingsPath());
        file.write("[S]\r\nk=");
        ::_exit(0);  // no commit, no clean-up
    }));
    ASSERT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 3);

    ASSERT_TRUE(settings.writeSetting(kFormulaPeriodsKey, "1"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"配置.ini", "配置.ini.backup"}));
    EXPECT_EQ(settings.readSetting(kFormulaPeriodsKey, "3"), "1");
}


}  // namespace
}  // namespace k3
