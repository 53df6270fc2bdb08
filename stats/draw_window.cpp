// Rows of the draw table are read leniently: a broken row costs only itself.
#include "stats/draw_window.h"

#include "draws/draw_period.h"

#include <algorithm>
#include <optional>

namespace k3 {
namespace {

constexpr std::size_t kPeriodField = 1;
constexpr std::size_t kNumbersField = 3;

// "a,b,c" with three single dice 1 to 6.
std::optional<std::array<int, 3>> readDice(const std::string& text) {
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

DrawWindow readDrawWindow(const std::vector<std::vector<std::string>>& table, std::size_t wanted) {
    DrawWindow window;
    window.wanted = wanted;
    const std::size_t taken = std::min(wanted, table.size());
    for (std::size_t i = 0; i < taken; ++i) {
        const std::vector<std::string>& row = table[i];
        const bool hasFields = row.size() > kNumbersField && !row[kPeriodField].empty();
        const auto dice = hasFields ? readDice(row[kNumbersField]) : std::nullopt;
        if (!dice) {
            ++window.unreadable;
            continue;
        }
        window.rows.push_back(row);
        window.draws.push_back(StatDraw{row[kPeriodField], *dice});
    }
    std::reverse(window.draws.begin(), window.draws.end());
    for (std::size_t i = 1; i < window.draws.size(); ++i) {
        if (!periodFollows(window.draws[i - 1].period, window.draws[i].period)) ++window.gaps;
    }
    return window;
}

}  // namespace k3
