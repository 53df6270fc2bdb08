// The notice switches in 配置.ini: off by default, read back as written, and the rest of the
// file kept byte for byte.
#include "shell/core/notice_settings.h"

#include "platform/text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>

namespace k3 {

// Beside the type, so that test names show the switches.
void PrintTo(const NoticeSwitches& switches, std::ostream* out) {
    *out << "new draw " << (switches.newDraw ? "on" : "off") << ", plan result "
         << (switches.planSettled ? "on" : "off");
}

namespace {

namespace fs = std::filesystem;

class NoticeSettingsTest : public ::testing::TestWithParam<NoticeSwitches> {
protected:
    void SetUp() override { settings.prepareSettings(scratch.path()); }

    test::TempDir scratch;
    SettingsFile settings{"澜星吉林快三平刷独胆计划"};
};

TEST_F(NoticeSettingsTest, OffWithoutAFile) { EXPECT_EQ(readNoticeSwitches(settings), NoticeSwitches{}); }

TEST_P(NoticeSettingsTest, ReadBackAsWrittenBesideTheOtherValues) {
    const std::string before = *utf8ToGbk(
        "[另一个计划]\r\n新开奖提醒=1\r\n\r\n[澜星吉林快三平刷独胆计划]\r\n公式期数=2\r\n选择注数=25\r\n");
    test::writeBytes(settings.settingsPath(), before);
    ASSERT_TRUE(writeNoticeSwitches(settings, GetParam()));
    EXPECT_EQ(readNoticeSwitches(settings), GetParam());
    const std::string after = test::fileBytes(settings.settingsPath());
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(settings.readSetting(kFormulaPeriodsKey, "3"), "2");
    EXPECT_EQ(settings.readSetting(kBetCountKey, "0"), "25");
    SettingsFile other("另一个计划");
    other.prepareSettings(scratch.path());
    EXPECT_EQ(other.readSetting(kNewDrawNoticeKey, "0"), "1");
    EXPECT_EQ(other.readSetting(kPlanResultNoticeKey, "none"), "none");
    EXPECT_NE(after.find(*utf8ToGbk(std::string(kNewDrawNoticeKey) + (GetParam().newDraw ? "=1" : "=0"))),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Switches, NoticeSettingsTest,
                         ::testing::Values(NoticeSwitches{true, false}, NoticeSwitches{false, true},
                                           NoticeSwitches{true, true}, NoticeSwitches{false, false}));

TEST_F(NoticeSettingsTest, AValueOtherThanOneIsOff) {
    test::writeBytes(settings.settingsPath(),
                     *utf8ToGbk("[澜星吉林快三平刷独胆计划]\r\n新开奖提醒=yes\r\n计划结果提醒=1\r\n"));
    EXPECT_EQ(readNoticeSwitches(settings), (NoticeSwitches{false, true}));
}

}  // namespace
}  // namespace k3
