// A refused statement or a refused correction ends the loop; the transaction is then rolled
// back, so that nothing of the batch stays.
#include "server/draw_writes.h"

namespace k3 {
namespace {

// One draw of put inside its transaction; false when the database refused.
bool putOne(WriteSteps& steps, const StoredDraw& draw, const PutRules& rules, PutOutcome& outcome) {
    const DrawRecord& record = draw.record;
    const NumbersLookup stored = steps.numbersOf(record.period);
    if (stored.failed) {
        return false;
    }
    if (!stored.numbers) {
        outcome.results.push_back({PutKind::Added, ""});
        return steps.insert(draw);
    }
    if (*stored.numbers == record.numbers) {
        outcome.results.push_back({PutKind::Unchanged, ""});
        return true;
    }
    if (!rules.mayCorrect) {
        outcome.storedNumbers = *stored.numbers;
        outcome.conflict = outcome.results.size();
        return true;
    }
    outcome.results.push_back({PutKind::Corrected, *stored.numbers});
    return steps.correct({record.period, *stored.numbers, record.numbers, rules.at, rules.way});
}

}  // namespace

bool appendDraws(WriteSteps& steps, const std::vector<StoredDraw>& draws) {
    if (!steps.begin()) {
        return false;
    }
    bool ok = true;
    for (size_t i = 0; ok && i < draws.size(); ++i) {
        ok = steps.insert(draws[i]);
    }
    return steps.finish(ok) && ok;
}

PutOutcome putDraws(WriteSteps& steps, const std::vector<StoredDraw>& draws, const PutRules& rules) {
    PutOutcome outcome;
    if (!steps.begin()) {
        outcome.failed = true;
        return outcome;
    }
    for (size_t i = 0; i < draws.size() && outcome.stored(); ++i) {
        outcome.failed = !putOne(steps, draws[i], rules, outcome);
    }
    if (!steps.finish(outcome.stored())) {
        outcome.failed = true;
    }
    if (!outcome.stored()) {
        outcome.results.clear();
    }
    return outcome;
}

}  // namespace k3
