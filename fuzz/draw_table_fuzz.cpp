// The draw table text the service sends (rows at CR LF, pieces at "|+|") and the draw history the
// window builds from it.
#include "draws/draw_history.h"
#include "fuzz/fuzz_input.h"
#include "service/draw_table.h"

using namespace k3;

namespace {

constexpr std::size_t kHistorySize = 50;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DrawTable table;
    // This parseDrawTable reports refusal by its return value and fills an out table; a refused
    // text must leave that table empty.
    if (!parseDrawTable(fuzz::asText(data, size), table)) {
        fuzz::require(table.empty(), "a refused table is left untouched");
        return 0;
    }
    for (const auto& row : table) {
        fuzz::require(row.size() == table.front().size(), "every row has the same number of pieces");
    }
    DrawHistory history;
    // The table may hold more or fewer than 50 rows; the history must hold exactly 50 either way.
    history.replaceHistory(table, kHistorySize);
    fuzz::require(history.size() == kHistorySize, "the history has exactly its size");
    for (std::size_t position = 1; position <= history.size(); ++position) {
        const DrawRecord& record = history.at(position);
        // With 3 rows, positions 1 to 3 hold those rows and positions 4 to 50 hold empty records.
        if (position <= table.size()) {
            fuzz::require(record == fromTableRow(table[position - 1]), "row r is at position r");
        } else {
            fuzz::require(record == DrawRecord{}, "positions after the last row are empty");
        }
    }
    // insertNewest does not trim, so putting a copy of the oldest record in front grows the
    // history to 51.
    history.insertNewest(history.at(kHistorySize));
    fuzz::require(history.size() == kHistorySize + 1, "a newest draw is added in front");
    return 0;
}
