// What the main window's handlers do beyond the window itself: the same for every window
// system, so that the Qt window and the Win32 window only read and write their controls.
#pragma once

#include <cstdint>
#include <string_view>

namespace k3 {

class AppState;

inline constexpr std::string_view kConnectingMessage = "正在连接服务器……";
inline constexpr std::string_view kCopiedMessage = "已复制到剪辑版";
inline constexpr std::string_view kBetCountChangedMessage = "更改获取注数成功！";
inline constexpr std::string_view kPlanClearedMessage = "清理成功！计划已经重新获取。";

// The formula-period item (1 to itemCount) that the settings choose; a value without an item (a
// hand-edited file) would leave nothing selected and build plans of zero periods, so the default
// stands in for it.
int32_t storedFormulaPeriods(AppState& state, int32_t itemCount);
// "确认修改": the typed count brought into the product's range, the plan rebuilt, the count kept.
void confirmBetCount(AppState& state);
// "切换": a new choice of formula periods is kept and the plan reloaded with it.
void switchFormulaPeriods(AppState& state);
// "清理计划并重新获取".
void clearPlan(AppState& state);
// The window is closing: a request under way gives up at once and the timers stop, so that the
// handler that started the request unwinds and the message loop ends.
void stopForClose(AppState& state);

}  // namespace k3
