// What the updater shows, the same in its window on every system.
#pragma once

namespace k3 {

inline constexpr const char* updaterTitle = "软件更新器";
inline constexpr const char* updaterWorkingText = "软件更新器工作中..";
// Followed by the download address.
inline constexpr const char* downloadingPrefix = "正在下载：";
inline constexpr const char* updaterArgumentsMessage = "更新参数不正确：应为 产品名 旧版本 新版本 下载地址 程序文件名";

}  // namespace k3
