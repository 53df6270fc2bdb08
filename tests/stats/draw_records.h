// Draw tables written out in tests, read into records the way the window reads what the service
// sends, so that the statistics see the same records a player's window would.
#pragma once

#include "draws/draw_record.h"

#include <string>
#include <vector>

namespace k3::test {

inline std::vector<DrawRecord> drawRecords(const std::vector<std::vector<std::string>>& table) {
    std::vector<DrawRecord> draws;
    draws.reserve(table.size());
    for (const std::vector<std::string>& row : table) draws.push_back(fromTableRow(row));
    return draws;
}

}  // namespace k3::test
