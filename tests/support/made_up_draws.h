// Draws for tests and benchmarks that need many: 82 a day from 2026-12-01, dice and seeds from a
// fixed sequence, so the same count always gives the same draws.
#pragma once

#include <string>
#include <vector>

namespace k3::test {

// count rows of the service's draw table (extra, period, time, numbers, seed), newest first;
// at most 31 days of them (2,542 draws).
std::vector<std::vector<std::string>> madeUpDrawRows(int count);

}  // namespace k3::test
