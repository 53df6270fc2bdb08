// The draws that statistics are taken over: the readable rows among the newest rows of the
// service's draw table, with what had to be left out and where periods are missing.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace k3 {

struct StatDraw {
    std::string period;
    std::array<int, 3> dice{};  // each 1 to 6, in the order drawn

    int sum() const { return dice[0] + dice[1] + dice[2]; }
    bool shows(int number) const;
};

struct DrawWindow {
    std::size_t wanted = 0;                      // the number of draws asked for
    std::vector<StatDraw> draws;                 // the readable draws, oldest first
    std::vector<std::vector<std::string>> rows;  // the same draws as received, newest first
    int unreadable = 0;                          // rows among the newest that were skipped
    int gaps = 0;  // places between two neighbouring draws where periods are missing
};

// Takes the newest wanted rows of table (newest first; fields extra, period, time, numbers,
// seed). A row whose period is empty or whose numbers are not three dice "a,b,c" is skipped.
DrawWindow readDrawWindow(const std::vector<std::vector<std::string>>& table, std::size_t wanted);

}  // namespace k3
