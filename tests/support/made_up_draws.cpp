/*
 * Builds count made-up draw rows from a linear congruential generator with a fixed seed, so the
 * rows depend only on count. Each row takes three dice from 1 to 6 and a seed from the same
 * sequence.
 */
#include "tests/support/made_up_draws.h"

#include <cstdint>
#include <cstdio>

namespace k3::test {

std::vector<std::vector<std::string>> madeUpDrawRows(int count) {
    std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(count));
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7fff;
    };
    for (int i = 0; i < count; ++i) {
        char period[32];
        // There are 82 periods a day: i = 0 gives "20261201001", and i = 82 gives "20261202001".
        std::snprintf(period, sizeof period, "202612%02d%03d", 1 + i / 82, 1 + i % 82);
        const std::string numbers = std::to_string(1 + next() % 6) + "," + std::to_string(1 + next() % 6) +
                                    "," + std::to_string(1 + next() % 6);
        // Row i is stored from the end, so the latest made-up period comes first.
        rows[static_cast<std::size_t>(count - 1 - i)] = {"jl", period, "2026-12-01 08:40:00", numbers,
                                                         std::to_string(1 + next())};
    }
    return rows;
}

}  // namespace k3::test
