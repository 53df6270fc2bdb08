// The window classes and control identifiers of the Win32 window: the window looks its controls
// up by them, and a test program finds them the same way.
#pragma once

namespace k3::win32 {

inline constexpr const wchar_t* kMainWindowClass = L"K3MainWindow";
inline constexpr const wchar_t* kSplashWindowClass = L"K3SplashWindow";

// One identifier per named control; links of the link bar take the ones from kFirstLink on.
enum ControlId : int {
    kTitleLabel = 100,        // "透明标签_窗口标题"
    kStatisticsButton,        // "图形按钮_统计"
    kMinimiseButton,          // "图形按钮2"
    kCloseButton,             // "图形按钮1"
    kDrawHeading,             // "透明标签1"
    kCurrentPeriodLabel,      // "透明标签_当前期号"
    kNumberLabel1,            // "透明标签_开奖1" … "透明标签_开奖5" follow one by one
    kNumberLabel5 = kNumberLabel1 + 4,
    kBlankPanel2,             // "画板2"
    kBlankPanel3,             // "画板3"
    kCountdownCaption,        // "透明标签17"
    kDrawTimeLabel,           // "透明标签_开奖时间"
    kPlanBox,                 // "编辑框_计划"
    kPeriodsPanel,            // "画板_期数设置"
    kPeriodsCaption,          // "透明标签7"
    kFormulaPeriodsBox,       // "组合框_公式期数"
    kSwitchPeriodsButton,     // "超级按钮_期数切换"
    kBetPanel,                // "画板1"
    kBetCountEdit,            // "编辑框_注数"
    kClearPlanButton,         // "超级按钮_清理计划"
    kCopyButton,              // "超级按钮_复制"
    kCopyBalloon,             // "气球提示框1"
    kHistoryHeading,          // "透明标签2"
    kHistoryColumns,          // "标签1"
    kHistoryList,             // "超级列表框_历史开奖"
    kPageArea,                // "超文本浏览框1"
    kLinkTemplate,            // "超级链接框2"
    kSplashMessage,           // the splash's "标签1"
    kFirstLink = 1000,
};

}  // namespace k3::win32
