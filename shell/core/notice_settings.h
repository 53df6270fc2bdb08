// The statistics window's notice switches between runs: two keys of our own in the product's
// section of 配置.ini, "1" on and "0" off, off when missing.
#pragma once

#include "shell/core/settings_file.h"
#include "stats/draw_notices.h"

#include <string_view>

namespace k3 {

inline constexpr std::string_view kNewDrawNoticeKey = "新开奖提醒";
inline constexpr std::string_view kPlanResultNoticeKey = "计划结果提醒";

NoticeSwitches readNoticeSwitches(const SettingsFile& settings);
// Writes both keys; false when the file could not be written.
bool writeNoticeSwitches(SettingsFile& settings, NoticeSwitches switches);

}  // namespace k3
