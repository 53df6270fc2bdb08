/*
 * Turns the two notice switches into keys of the settings file and back: only the exact stored
 * text "1" reads as on, so a missing key or any other value reads as off.
 */
#include "shell/core/notice_settings.h"

namespace k3 {
namespace {

constexpr std::string_view kOn = "1";
constexpr std::string_view kOff = "0";

}  // namespace

NoticeSwitches readNoticeSwitches(const SettingsFile& settings) {
    return {settings.readSetting(kNewDrawNoticeKey, kOff) == kOn,
            settings.readSetting(kPlanResultNoticeKey, kOff) == kOn};
}

bool writeNoticeSwitches(SettingsFile& settings, NoticeSwitches switches) {
    const bool newDraw = settings.writeSetting(kNewDrawNoticeKey, switches.newDraw ? kOn : kOff);
    // The second write is evaluated before the && with the first write's result, so it runs even
    // when the first failed, and the result is false when either write failed.
    return settings.writeSetting(kPlanResultNoticeKey, switches.planSettled ? kOn : kOff) && newDraw;
}

}  // namespace k3
