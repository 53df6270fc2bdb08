// The one road by which an operator's draws reach the store, from a file, the command line or
// HTTP: every entry checked, the whole batch stored in one transaction or not at all.
#pragma once

#include "server/feed/draw_entry.h"
#include "server/store/draw_store.h"

#include <string>
#include <utility>
#include <vector>

namespace k3 {

class Clock;
class DrawSchedule;
class ServiceMetrics;
class StoreHealth;

// An entry and where it stands in its batch ("line 7"; empty for a single one), for messages.
struct PlacedEntry {
    std::string place;
    DrawEntry entry;
};

// How the batch came in: the name recorded with each correction (import, add, http) and how
// the caller asks for a correction, named when one is refused.
struct IntakeWay {
    // The address is known only for an entry over HTTP.
    IntakeWay(std::string name_, std::string correctRequest_, std::string address_ = {})
        : name(std::move(name_)), correctRequest(std::move(correctRequest_)), address(std::move(address_)) {}

    std::string name;
    std::string correctRequest;
    std::string address;  // of an HTTP caller, recorded with a correction
};

enum class IntakeProblem {
    None,             // stored
    BadEntry,         // an entry broke a rule
    NeedsCorrection,  // a period holds other numbers and no correction was asked for
    Database,         // the store refused: the database cannot be used now
};

struct IntakeReport {
    IntakeProblem problem = IntakeProblem::None;
    std::string error;               // when nothing was stored: where, the field and the reason
    std::vector<StoredDraw> draws;   // as stored, one per entry
    std::vector<PutResult> results;  // one per entry
};

class DrawIntake {
public:
    // health, when given, learns whether each write went through; metrics, when given, counts
    // the draws added and corrected.
    DrawIntake(DrawStore& store, const DrawSchedule& schedule, Clock& clock, StoreHealth* health = nullptr,
               ServiceMetrics* metrics = nullptr);

    IntakeReport take(const std::vector<PlacedEntry>& entries, bool mayCorrect, const IntakeWay& way);

private:
    DrawStore& m_store;
    const DrawSchedule& m_schedule;
    Clock& m_clock;
    StoreHealth* m_health;
    ServiceMetrics* m_metrics;
};

}  // namespace k3
