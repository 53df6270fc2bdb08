// Entries are checked before the store is touched, so that a bad one costs no transaction; the
// store itself decides about periods already present, inside the transaction.
#include "server/feed/draw_intake.h"

#include "platform/clock.h"
#include "server/metrics/service_metrics.h"
#include "server/store/store_health.h"

#include <map>

namespace k3 {
namespace {

std::string placed(const std::string& place, const std::string& message) {
    return place.empty() ? message : place + ": " + message;
}

// The operators' figures: fed draws added and corrections made.
void countStored(const std::vector<PutResult>& results, ServiceMetrics& metrics) {
    // Results of any kind other than Added or Corrected count in neither figure. Both figures are
    // reported even when they are zero.
    uint64_t added = 0;
    uint64_t corrected = 0;
    for (const PutResult& result : results) {
        added += result.kind == PutKind::Added ? 1 : 0;
        corrected += result.kind == PutKind::Corrected ? 1 : 0;
    }
    metrics.drawsStored(DrawSourceLabel::Feed, added);
    metrics.correctionsStored(corrected);
}

}  // namespace

DrawIntake::DrawIntake(DrawStore& store, const DrawSchedule& schedule, Clock& clock, StoreHealth* health,
                       ServiceMetrics* metrics)
    : m_store(store), m_schedule(schedule), m_clock(clock), m_health(health), m_metrics(metrics) {}

// Every entry is checked in order before the store is touched, and the first bad one ends the
// batch. A period repeated in the batch with the same numbers is kept once per entry. With other
// numbers, it is refused naming both places. The whole batch then goes to the store in one put.
IntakeReport DrawIntake::take(const std::vector<PlacedEntry>& entries, bool mayCorrect,
                              const IntakeWay& way) {
    IntakeReport report;
    std::map<std::string, size_t> seen;  // period -> first entry with it
    for (size_t i = 0; i < entries.size(); ++i) {
        const CheckedEntry checked = checkDrawEntry(entries[i].entry, m_schedule, m_clock);
        if (!checked.draw) {
            report.problem = IntakeProblem::BadEntry;
            report.error = placed(entries[i].place, checked.error);
            return report;
        }
        // emplace keeps the index of the first entry with this period. Pushing every accepted
        // entry keeps draws index-aligned with entries. That alignment lets the store's conflict
        // index pick out both the draw and its place.
        const auto [first, isNew] = seen.emplace(checked.draw->record.period, i);
        if (!isNew && report.draws[first->second].record.numbers != checked.draw->record.numbers) {
            report.problem = IntakeProblem::BadEntry;
            report.error = placed(entries[i].place, "period " + checked.draw->record.period +
                                                        " comes again with other numbers (first at " +
                                                        entries[first->second].place + ")");
            return report;
        }
        report.draws.push_back(*checked.draw);
    }
    const PutOutcome outcome =
        m_store.put(report.draws, PutRules{mayCorrect, way.name, m_clock.nowSeconds(), way.address});
    // Health hears of every put, whether or not a correction was needed.
    if (m_health != nullptr) {
        outcome.failed ? m_health->writeFailed(outcome.error) : m_health->writeSucceeded();
    }
    if (outcome.failed) {
        report.problem = IntakeProblem::Database;
        report.error = "the database refused the draws; nothing was stored (" + outcome.error + ")";
    } else if (outcome.conflict) {
        const StoredDraw& draw = report.draws[*outcome.conflict];
        report.problem = IntakeProblem::NeedsCorrection;
        report.error = placed(entries[*outcome.conflict].place,
                              "period " + draw.record.period + " already holds " + outcome.storedNumbers +
                                  "; to store " + draw.record.numbers + " instead ask for a correction (" +
                                  way.correctRequest + ")");
    }
    // Results are reported and counted even when nothing was stored. The draws are cleared in that
    // case, so that a caller cannot take them as stored.
    report.results = outcome.results;
    if (!outcome.stored()) {
        report.draws.clear();
    }
    if (m_metrics != nullptr) countStored(report.results, *m_metrics);
    return report;
}

}  // namespace k3
