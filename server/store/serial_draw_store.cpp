// A refused statement or a refused correction ends the loop; the transaction is then rolled
// back, so that nothing of the batch stays.
#include "server/store/serial_draw_store.h"

namespace k3 {

bool SerialDrawStore::append(const std::vector<StoredDraw>& draws) {
    // The connection's lock is held for the whole transaction, so no read or other write runs
    // between its statements.
    const auto connection = useConnection();
    if (!begin()) {
        return false;
    }
    bool ok = true;
    for (size_t i = 0; ok && i < draws.size(); ++i) {
        ok = insert(draws[i]);
    }
    // The batch commits only when every insert succeeded, and the result is true only when both
    // the inserts and finish succeeded.
    return finish(ok) && ok;
}

PutOutcome SerialDrawStore::put(const std::vector<StoredDraw>& draws, const PutRules& rules) {
    const auto connection = useConnection();
    PutOutcome outcome;
    if (!begin()) {
        outcome.failed = true;
        outcome.error = lastProblem();
        return outcome;
    }
    for (size_t i = 0; i < draws.size() && outcome.stored(); ++i) {
        outcome.failed = !putOne(draws[i], rules, outcome);
    }
    // The reason is read before finish, so it is the failing statement's and not the rollback's.
    if (outcome.failed) {
        outcome.error = lastProblem();
    }
    // A failed commit counts only when nothing failed before, so an earlier reason is kept.
    if (!finish(outcome.stored()) && !outcome.failed) {
        outcome.failed = true;
        outcome.error = lastProblem();
    }
    if (!outcome.stored()) {
        outcome.results.clear();
    }
    return outcome;
}

bool SerialDrawStore::putOne(const StoredDraw& draw, const PutRules& rules, PutOutcome& outcome) {
    const DrawRecord& record = draw.record;
    const NumbersLookup stored = numbersOf(record.period);
    if (stored.failed) {
        return false;
    }
    if (!stored.numbers) {
        outcome.results.push_back({PutKind::Added, ""});
        return insert(draw);
    }
    if (*stored.numbers == record.numbers) {
        outcome.results.push_back({PutKind::Unchanged, ""});
        return true;
    }
    if (!rules.mayCorrect) {
        outcome.storedNumbers = *stored.numbers;
        // Each earlier draw added one result, so this is the draw's index: a conflict at the third
        // draw gives 2. No refusal happened, so this returns true.
        outcome.conflict = outcome.results.size();
        return true;
    }
    outcome.results.push_back({PutKind::Corrected, *stored.numbers});
    return correct({record.period, *stored.numbers, record.numbers, rules.at, rules.way, rules.address});
}

}  // namespace k3
