// The draws that statistics are taken over: the readable ones among the newest draws, with what
// had to be left out and where periods are missing.
#pragma once

#include "draws/draw_record.h"

#include <array>
#include <cstddef>
#include <optional>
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
    std::vector<DrawRecord> records;             // the same draws as received, newest first
    int unreadable = 0;                          // draws among the newest that were skipped
    int gaps = 0;  // places between two neighbouring draws where periods are missing
};

// The draw with its dice; none when its period is empty or its numbers are not three dice "a,b,c".
std::optional<StatDraw> readStatDraw(const DrawRecord& draw);

// Takes the newest wanted of draws (newest first); the unreadable ones are skipped and counted.
DrawWindow readDrawWindow(const std::vector<DrawRecord>& draws, std::size_t wanted);

}  // namespace k3
