// Draws are read leniently: a broken one costs only itself.
#include "stats/draw_window.h"

#include "draws/draw_period.h"

#include <algorithm>
#include <optional>

namespace k3 {
namespace {

// "a,b,c" with three single dice 1 to 6.
std::optional<std::array<int, 3>> readDice(const std::string& text) {
    // Exactly five characters with commas at positions 1 and 3, so dice sit at 0, 2 and 4: "1,3,5"
    // passes, while "1, 3,5" and "1,3,56" fail.
    if (text.size() != 5 || text[1] != ',' || text[3] != ',') return std::nullopt;
    std::array<int, 3> dice{};
    for (int i = 0; i < 3; ++i) {
        const char c = text[static_cast<std::size_t>(2 * i)];
        if (c < '1' || c > '6') return std::nullopt;
        dice[static_cast<std::size_t>(i)] = c - '0';
    }
    return dice;
}

}  // namespace

bool StatDraw::shows(int number) const { return std::find(dice.begin(), dice.end(), number) != dice.end(); }

std::optional<StatDraw> readStatDraw(const DrawRecord& draw) {
    // A draw with an empty period is rejected even when its dice read.
    if (draw.period.empty()) return std::nullopt;
    const auto dice = readDice(draw.numbers);
    if (!dice) return std::nullopt;
    return StatDraw{draw.period, *dice};
}

DrawWindow readDrawWindow(const std::vector<DrawRecord>& draws, std::size_t wanted) {
    DrawWindow window;
    window.wanted = wanted;
    // Takes from the front, since the input is newest first; wanted 0 or no draws gives an empty
    // window with no gaps.
    const std::size_t taken = std::min(wanted, draws.size());
    for (std::size_t i = 0; i < taken; ++i) {
        const std::optional<StatDraw> draw = readStatDraw(draws[i]);
        if (!draw) {
            ++window.unreadable;
            continue;
        }
        // records keep the received, newest-first order; only draws is reversed below.
        window.records.push_back(draws[i]);
        window.draws.push_back(*draw);
    }
    // After reversing, each pair is compared older then newer. Every neighbouring pair for which
    // periodFollows fails counts as one gap, whatever the distance, including pairs left apart by
    // a skipped unreadable draw.
    std::reverse(window.draws.begin(), window.draws.end());
    for (std::size_t i = 1; i < window.draws.size(); ++i) {
        if (!periodFollows(window.draws[i - 1].period, window.draws[i].period)) ++window.gaps;
    }
    return window;
}

}  // namespace k3
