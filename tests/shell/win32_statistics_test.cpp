// The Win32 statistics window and tray under Wine in Xvfb: the figures in the list views as the
// statistics library computes them, a longer history fetched in the background, the exports into
// a folder with a Chinese name, the notice switches, and the tray icon with its tooltip.
#include "shell/win32/statistics/statistics_window.h"
#include "shell/win32/statistics/tray_notices.h"

#include "platform/utf16_text.h"
#include "shell/win32/statistics/statistics_png.h"
#include "stats/draw_window.h"
#include "stats/omission.h"
#include "tests/support/made_up_draws.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

namespace k3::win32 {
namespace {

namespace fs = std::filesystem;

// Turns the shared made-up rows into DrawRecords through fromTableRow.
std::vector<DrawRecord> madeUpDraws(int count) {
    std::vector<DrawRecord> draws;
    for (const std::vector<std::string>& row : test::madeUpDrawRows(count)) draws.push_back(fromTableRow(row));
    return draws;
}

// The window's 50 draws and the plan the main window would show; longer histories come from a
// fetcher that runs on the window's worker thread, as the service client does.
class MadeUpFeed final : public StatisticsFeed {
public:
    // The window starts from these 50 draws, so showing them needs no fetch.
    StatisticsInputs inputs() const override {
        StatisticsInputs inputs;
        inputs.draws = madeUpDraws(50);
        inputs.spec = "独胆定1码";
        inputs.periods = 3;
        return inputs;
    }
    DrawFetcher fetcher() const override {
        // Runs on the window's worker thread, so the count and thread are recorded under the mutex
        // that the test thread's readers also take. The stop flag is ignored: 500 draws always
        // fail with a service message, and any other count succeeds.
        return [this](int32_t count, const std::atomic<bool>&) -> Result<std::vector<DrawRecord>> {
            {
                const std::lock_guard lock(m_mutex);
                m_fetchedCounts.push_back(count);
                m_fetchThread = GetCurrentThreadId();
            }
            if (count == 500) return Failure{"服务不可用"};
            return madeUpDraws(count);
        };
    }
    std::vector<int32_t> fetchedCounts() const {
        const std::lock_guard lock(m_mutex);
        return m_fetchedCounts;
    }
    DWORD fetchThread() const {
        const std::lock_guard lock(m_mutex);
        return m_fetchThread;
    }

private:
    // Mutable because fetcher() and the readers are const while the fetch writes.
    mutable std::mutex m_mutex;
    mutable std::vector<int32_t> m_fetchedCounts;
    mutable DWORD m_fetchThread = 0;
};

// Runs the message loop until done() holds or twenty seconds pass (a loaded machine replays the
// backtest slowly).
template <typename Done>
bool pumpUntil(Done done) {
    // Messages are pumped between checks so that the window keeps handling them while the test
    // waits, and the 10 ms sleep keeps the loop from spinning.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
    return true;
}

// Asks the list view for one cell's text into a 256-character buffer, so longer text is cut there.
std::string cell(HWND view, int row, int column) {
    wchar_t text[256] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(view, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return utf16ToUtf8(text);
}

std::string windowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return utf16ToUtf8(text);
}

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// CB_SETCURSEL does not notify the owner, so the CBN_SELCHANGE that a user's choice would cause is
// sent by hand.
void choose(StatisticsWindow& window, StatisticsControl comboBox, int index) {
    HWND control = window.control(comboBox);
    SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(window.handle(), WM_COMMAND, MAKEWPARAM(comboBox, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
}

// The window as it shows on the screen, for the README.
void saveScreenshot(HWND window, const fs::path& path) {
    // Forces a full repaint, then copies the window's rectangle from the screen, so whatever
    // covers the window would be captured too.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT frame{};
    GetWindowRect(window, &frame);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, frame.right - frame.left, frame.bottom - frame.top);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, frame.right - frame.left, frame.bottom - frame.top, screen, frame.left, frame.top, SRCCOPY);
    // The bitmap is taken out of the memory DC before the DC is deleted and before the bitmap is
    // encoded.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    const std::optional<std::string> png = pngBytes(bitmap);
    DeleteObject(bitmap);
    ASSERT_TRUE(png);
    std::ofstream(path, std::ios::binary) << *png;
}

class Win32StatisticsTest : public ::testing::Test {
protected:
    // The window is shown and raised before the first report is awaited, so every test starts with
    // the 50-draw report done.
    void SetUp() override {
        window.show();
        SetWindowPos(window.handle(), HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE);
        ASSERT_TRUE(pumpUntil([this] { return window.report().has_value(); }));
    }

    MadeUpFeed feed;
    std::vector<NoticeSwitches> switches;
    // Declared after feed and switches, so both exist before the window is built and are still
    // there while it is destroyed.
    StatisticsWindow window{feed, nullptr, [this](NoticeSwitches changed) { switches.push_back(changed); }};
};

TEST_F(Win32StatisticsTest, TheListViewsShowTheFiguresOfTheWindowsOwnDraws) {
    const std::vector<DrawRecord> draws = madeUpDraws(50);
    const PlanRecord noRows;
    // The expected figures come from the statistics library, given the same draws, spec and
    // periods and no plan rows.
    const StatisticsReport expected = computeStatistics({draws, 50, "独胆定1码", 3, noRows});
    ASSERT_TRUE(expected.honest);

    EXPECT_EQ(windowText(window.control(kNoteId)), "统计最近50期");
    // The 50 draws came from inputs(), so nothing was fetched.
    EXPECT_TRUE(feed.fetchedCounts().empty());
    HWND comparison = window.control(kComparisonId);
    ASSERT_EQ(ListView_GetItemCount(comparison), 2);
    EXPECT_EQ(cell(comparison, 0, 0), "诚实回测（50期）");
    EXPECT_EQ(cell(comparison, 0, 1), std::to_string(expected.honest->total));
    EXPECT_EQ(cell(comparison, 0, 2), std::to_string(expected.honest->hits));
    EXPECT_EQ(cell(comparison, 0, 3), std::to_string(expected.honest->misses));
    EXPECT_EQ(cell(comparison, 0, 4), expected.honest->rate + "%");
    EXPECT_EQ(cell(comparison, 0, 7), streakText(expected.honest->current, expected.honest->currentLength));
    // The plan box row shows a zero total and 无 for the streak, since the plan has no rows.
    EXPECT_EQ(cell(comparison, 1, 0), "计划框");
    EXPECT_EQ(cell(comparison, 1, 1), "0");
    EXPECT_EQ(cell(comparison, 1, 7), "无");

    // 遗漏 counted here by hand from the dice, not by the library the window uses.
    const DrawWindow read = readDrawWindow(draws, 50);
    HWND omissions = window.control(kOmissionsId);
    ASSERT_EQ(ListView_GetItemCount(omissions), 6);
    for (int number = 1; number <= 6; ++number) {
        int appearances = 0;
        // current restarts at 0 on each draw that shows the number and grows by one otherwise, so
        // it ends as the count of draws since the number last showed; appearances counts the draws
        // showing it at least once.
        int current = 0;
        for (const StatDraw& draw : read.draws) {
            const bool shown = draw.dice[0] == number || draw.dice[1] == number || draw.dice[2] == number;
            appearances += shown ? 1 : 0;
            current = shown ? 0 : current + 1;
        }
        EXPECT_EQ(cell(omissions, number - 1, 0), std::to_string(number));
        EXPECT_EQ(cell(omissions, number - 1, 1), std::to_string(current)) << "number " << number;
        EXPECT_EQ(cell(omissions, number - 1, 4), std::to_string(appearances)) << "number " << number;
    }
}

TEST_F(Win32StatisticsTest, MoreDrawsAreFetchedOnAWorkerThreadAndAFailureIsNamed) {
    // Index 2 of the draw-count box asks for 200 draws, and the note says so while the fetch runs.
    choose(window, kDrawCountId, 2);
    EXPECT_EQ(windowText(window.control(kNoteId)), "正在获取最近200期开奖数据……");
    ASSERT_TRUE(pumpUntil([this] { return !window.isFetching(); }));
    EXPECT_EQ(feed.fetchedCounts(), std::vector<int32_t>{200});
    // The fetch ran on a thread other than the test's, which is the one pumping the window.
    EXPECT_NE(feed.fetchThread(), GetCurrentThreadId());
    EXPECT_EQ(windowText(window.control(kNoteId)), "统计最近200期");
    EXPECT_EQ(cell(window.control(kComparisonId), 0, 0), "诚实回测（200期）");
    ASSERT_EQ(window.report()->sums.size(), 200u);

    // After the choice, the omission list still has number 4 in its fourth row.
    choose(window, kNumberId, 3);
    EXPECT_EQ(cell(window.control(kOmissionsId), 3, 0), "4");
    // Setting K3_STATISTICS_SCREENSHOT to a path saves the window as shown, with 200 draws and the
    // chosen number.
    if (const char* screenshot = std::getenv("K3_STATISTICS_SCREENSHOT")) saveScreenshot(window.handle(), screenshot);

    // Back to 200 after 50: taken from the fetched history, not fetched again.
    choose(window, kDrawCountId, 0);
    choose(window, kDrawCountId, 2);
    EXPECT_FALSE(window.isFetching());
    EXPECT_EQ(feed.fetchedCounts(), std::vector<int32_t>{200});

    // Index 3 asks for 500, which the feed refuses; the note names the failure and falls back to
    // the 50 draws held.
    choose(window, kDrawCountId, 3);
    ASSERT_TRUE(pumpUntil([this] { return !window.isFetching(); }));
    EXPECT_EQ(windowText(window.control(kNoteId)), "获取最近500期开奖数据失败：服务不可用。只有50期开奖数据，按现有50期统计");
}

TEST_F(Win32StatisticsTest, TheExportsWriteUtf8CsvWithAByteOrderMarkAndAPng) {
    // The Chinese folder name checks that the exports take wide paths, and the process id keeps
    // runs apart; any earlier folder is removed first.
    const fs::path folder = fs::temp_directory_path() / fs::path(utf8ToUtf16("统计导出-" + std::to_string(GetCurrentProcessId())));
    fs::remove_all(folder);
    ASSERT_TRUE(fs::create_directories(folder));
    const std::vector<DrawRecord> draws = madeUpDraws(50);

    ASSERT_TRUE(window.exportHistoryCsv(folder / fs::path(utf8ToUtf16("开奖记录.csv"))));
    const std::string history = bytesOf(folder / fs::path(utf8ToUtf16("开奖记录.csv")));
    // The history starts with the UTF-8 byte order mark, a header and CRLF. The dice are quoted
    // because they contain commas, and the sum is computed from the first draw.
    const std::string firstLines = "\xEF\xBB\xBF期号,开奖号,和值\r\n" + draws.front().period + ",\"" +
                                   draws.front().numbers + "\"," +
                                   std::to_string(readStatDraw(draws.front())->sum()) + "\r\n";
    EXPECT_EQ(history.substr(0, firstLines.size()), firstLines);
    // 51 line ends: one for the header and one for each of the 50 draws.
    EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 51);

    ASSERT_TRUE(window.exportPlanCsv(folder / fs::path(utf8ToUtf16("计划记录.csv"))));
    // The plan has no rows, so only the mark and the header are written.
    EXPECT_EQ(bytesOf(folder / fs::path(utf8ToUtf16("计划记录.csv"))), "\xEF\xBB\xBF计划期数,预测,结果\r\n");

    ASSERT_TRUE(window.exportChartPng(folder / fs::path(utf8ToUtf16("走势图.png"))));
    const std::string png = bytesOf(folder / fs::path(utf8ToUtf16("走势图.png")));
    ASSERT_GT(png.size(), 24u);
    // A PNG starts with its 8-byte signature, then the IHDR chunk's length and type at offsets 8
    // to 15. Width and height follow as 4-byte big-endian values at 16 and 20, and their low two
    // bytes are compared with the chart's client size.
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    RECT chart{};
    GetClientRect(window.control(kChartId), &chart);
    const auto byteAt = [&png](std::size_t at) { return static_cast<unsigned char>(png[at]); };
    EXPECT_EQ((byteAt(18) << 8) | byteAt(19), chart.right);
    EXPECT_EQ((byteAt(22) << 8) | byteAt(23), chart.bottom);

    // A folder that does not exist: the export says it failed.
    EXPECT_FALSE(window.exportHistoryCsv(folder / "无此目录" / "x.csv"));
    fs::remove_all(folder);
}

TEST_F(Win32StatisticsTest, TheCheckBoxesReportTheSwitchesTheUserSets) {
    // Setting the switches from code reports nothing; only clicks do.
    window.setNoticeSwitches({false, true});
    EXPECT_TRUE(switches.empty());
    SendMessageW(window.control(kNewDrawNoticeId), BM_CLICK, 0, 0);
    SendMessageW(window.control(kPlanResultNoticeId), BM_CLICK, 0, 0);
    // Each click flips one box and reports both switches. The first click turns new-draw notices
    // on, giving {true,true}, and the second turns plan-result notices off, giving {true,false}.
    EXPECT_EQ(switches, (std::vector<NoticeSwitches>{{true, true}, {true, false}}));
}

TEST(Win32TrayTest, TheIconIsAddedWithTheNewestDrawAndTakesBalloons) {
    TrayNotices tray(LoadIconW(nullptr, IDI_APPLICATION), {});
    const DrawRecord draw{"吉林快三", "20261210045", "2026-12-10 15:50:00", "1,3,5", 0};
    tray.setNewestDraw(draw);
    // The tooltip shows the period and then the dice, separated by spaces.
    EXPECT_EQ(utf16ToUtf8(tray.toolTip()), "最新开奖：20261210045期 1 3 5");
    ASSERT_TRUE(tray.show());
    EXPECT_TRUE(tray.hasIcon());
    // A balloon can be shown once the icon is in place.
    EXPECT_TRUE(tray.notify({{"新开奖", newDrawNotice(draw)}}));

    // The shell knows the icon by its window and id until it is removed.
    NOTIFYICONDATAW same{};
    // Only size, window and id are set, so NIM_MODIFY changes nothing and only reports whether the
    // shell still knows the icon.
    same.cbSize = sizeof same;
    same.hWnd = tray.messageWindow();
    same.uID = 1;
    EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &same));
    // After hide the shell no longer knows the icon, and notify fails without it.
    tray.hide();
    EXPECT_FALSE(tray.hasIcon());
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &same));
    EXPECT_FALSE(tray.notify({{"新开奖", newDrawNotice(draw)}}));
}

}  // namespace
}  // namespace k3::win32
