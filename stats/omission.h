// 遗漏 (omission) of the numbers 1 to 6 over a run of draws. A number appears in a draw when any
// of its three dice shows it; its omission is the count of draws since it last appeared.
#pragma once

#include "stats/draw_window.h"

#include <array>
#include <vector>

namespace k3 {

inline constexpr int kDieFaces = 6;

struct NumberOmission {
    int number = 0;       // 1 to 6
    int current = 0;      // draws since it last appeared; all of them when it never did
    int longest = 0;      // the longest run of draws without it, the current run included
    double average = 0;   // draws without it ÷ (appearances + 1): the mean length of the runs
                          // between, before and after its appearances
    int appearances = 0;  // draws that showed it

    bool operator==(const NumberOmission&) const = default;
};

// One entry per number, 1 first; draws oldest first. The runs before the first draw are not
// known, so the count starts at the first draw given.
std::array<NumberOmission, kDieFaces> numberOmissions(const std::vector<StatDraw>& draws);

// The omission of number after each draw, oldest first: 0 where it appeared.
std::vector<int> omissionSeries(const std::vector<StatDraw>& draws, int number);

// The sum (和值) of each draw, oldest first.
std::vector<int> sumSeries(const std::vector<StatDraw>& draws);

}  // namespace k3
