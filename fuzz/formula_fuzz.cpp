// A formula text through the parser, the plans it names through the plan controller, and the
// items of every section through a line builder whose items per line come from the first byte.
#include "draws/draw_history.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/ignored_messages.h"
#include "plan/formula_parser.h"
#include "plan/line_builder.h"
#include "plan/plan_controller.h"
#include "plan/plan_manager.h"
#include "platform/clock.h"

#include <string>
#include <vector>

using namespace k3;

namespace {

size_t countOf(std::string_view text, std::string_view part) {
    size_t count = 0;
    // Searching on from the end of each hit counts non-overlapping occurrences only.
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

void buildLines(const std::vector<FormulaAlternative>& alternatives, int32_t perLine) {
    for (const FormulaAlternative& alternative : alternatives) {
        for (const FormulaSection& section : alternative.sections) {
            // Specs and names are split by the same formulaListItems, and the property requires
            // both lists to have the same length.
            const std::vector<std::string> specs = formulaListItems(section.specs);
            fuzz::require(specs.size() == formulaListItems(section.names).size(),
                          "spec and name lists hold the same number of items");
            LineBuilder lines;
            lines.configure(perLine);
            for (const std::string& item : specs) {
                lines.add(item);
            }
            // A break is expected after each full group of perLine items and none after a trailing
            // partial group: 10 items at 3 per line give 3 breaks.
            fuzz::require(countOf(lines.text(), "\r\n") == specs.size() / static_cast<size_t>(perLine),
                          "a line ends after every perLine items");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text = fuzz::asText(data + 1, size - 1);
    fuzz::IgnoredMessages messages;
    // The first byte gives 1 to 7 items per line; the rest is the formula text, which both the
    // parser here and the controller below receive.
    buildLines(FormulaParser(messages).parse(text), 1 + data[0] % 7);

    FakeClock clock(1000, 7);
    PlanManager manager(clock);
    DrawHistory history;
    const int32_t periods = 3;
    const std::string betPrefix;
    PlanController controller(manager, clock, messages, {history, periods, betPrefix});
    // A draw is processed only when the expansion succeeded and made at least one plan, so
    // planTextAt(1) is called with plans present.
    if (controller.expandFormula(text) && manager.planCount() > 0) {
        // The plan text is discarded; only an abort from a broken property or a crash counts as a
        // finding here.
        manager.processDraw("20261210001", "1,2,3", 1001, "");
        (void)manager.planTextAt(1);
    }
    return 0;
}
