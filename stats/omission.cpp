// Every figure is one pass over the draws, oldest first.
#include "stats/omission.h"

#include <algorithm>

namespace k3 {

std::array<NumberOmission, kDieFaces> numberOmissions(const std::vector<StatDraw>& draws) {
    std::array<NumberOmission, kDieFaces> figures{};
    // Faces run from 1 to kDieFaces and are stored at index number − 1.
    for (int number = 1; number <= kDieFaces; ++number) {
        NumberOmission& figure = figures[static_cast<std::size_t>(number - 1)];
        figure.number = number;
        for (const StatDraw& draw : draws) {
            // An appearance resets the running absence. A miss lengthens it, and longest keeps its
            // maximum. Because draws are oldest first, current ends as the absence since the face
            // was last shown.
            if (draw.shows(number)) {
                ++figure.appearances;
                figure.current = 0;
            } else {
                ++figure.current;
                figure.longest = std::max(figure.longest, figure.current);
            }
        }
        const int absent = static_cast<int>(draws.size()) - figure.appearances;
        // absent / (appearances + 1): 10 draws with 2 appearances give 8 / 3 ≈ 2.67, no
        // appearances give the full count, and no draws give 0.
        figure.average = static_cast<double>(absent) / (figure.appearances + 1);
    }
    return figures;
}

std::vector<int> omissionSeries(const std::vector<StatDraw>& draws, int number) {
    std::vector<int> series;
    series.reserve(draws.size());
    int run = 0;
    for (const StatDraw& draw : draws) {
        // Each value counts the draws since the number last showed: shown, missed, missed, shown
        // gives 0, 1, 2, 0.
        run = draw.shows(number) ? 0 : run + 1;
        series.push_back(run);
    }
    return series;
}

std::vector<int> sumSeries(const std::vector<StatDraw>& draws) {
    std::vector<int> series;
    series.reserve(draws.size());
    // Each sum of three dice lies between 3 and 18.
    for (const StatDraw& draw : draws) series.push_back(draw.sum());
    return series;
}

}  // namespace k3
