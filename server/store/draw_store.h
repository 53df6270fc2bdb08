// The service's draws and their corrections, whatever keeps them: a SQLite file on one machine
// or a PostgreSQL database that several replicas share. Callers hold a DrawStore and never know
// which.
#pragma once

#include "draws/draw_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace k3 {

struct StoredDraw {
    DrawRecord record;
    int64_t drawnAt = 0;  // UTC seconds

    bool operator==(const StoredDraw&) const = default;
};

// A period whose numbers an operator changed, through which way (import, add, HTTP) and, over
// HTTP, from which address.
struct CorrectionRecord {
    CorrectionRecord() = default;
    // The address is known only for a correction over HTTP.
    CorrectionRecord(std::string period_, std::string oldNumbers_, std::string newNumbers_, int64_t at_,
                     std::string way_, std::string address_ = {})
        : period(std::move(period_)),
          oldNumbers(std::move(oldNumbers_)),
          newNumbers(std::move(newNumbers_)),
          at(at_),
          way(std::move(way_)),
          address(std::move(address_)) {}

    std::string period;
    std::string oldNumbers;
    std::string newNumbers;
    int64_t at = 0;  // UTC seconds
    std::string way;
    std::string address;  // empty but for HTTP

    bool operator==(const CorrectionRecord&) const = default;
};

// What put may do with a period already present under other numbers, and what it records.
struct PutRules {
    PutRules() = default;
    PutRules(bool mayCorrect_, std::string way_, int64_t at_, std::string address_ = {})
        : mayCorrect(mayCorrect_), way(std::move(way_)), at(at_), address(std::move(address_)) {}

    bool mayCorrect = false;
    std::string way;
    int64_t at = 0;  // UTC seconds
    std::string address;
};

enum class PutKind { Added, Unchanged, Corrected };

struct PutResult {
    PutKind kind = PutKind::Added;
    std::string oldNumbers;  // of a correction

    bool operator==(const PutResult&) const = default;
};

// All draws stored, or none: one needed a correction that was not allowed, or the database
// refused.
struct PutOutcome {
    std::vector<PutResult> results;  // one per draw when stored
    std::optional<size_t> conflict;  // the draw whose period holds other numbers
    std::string storedNumbers;       // the numbers that period holds
    bool failed = false;
    std::string error;  // why the database refused, without secrets

    bool stored() const { return !conflict && !failed; }
};

// The version of the tables both back ends create; a database of a later version is refused.
// Version 2 records the address a correction came from.
inline constexpr int kDrawSchemaVersion = 2;

// What a read gives: the value, or failed with the database's reason. A failed read never looks
// like an empty store.
template <typename T>
struct StoreRead {
    T value{};
    bool failed = false;
    std::string error;  // why it failed, without secrets

    static StoreRead refused(std::string why) { return {T{}, true, std::move(why)}; }
    static StoreRead of(T found) { return {std::move(found), false, {}}; }
};

using DrawsRead = StoreRead<std::vector<StoredDraw>>;
using DrawRead = StoreRead<std::optional<StoredDraw>>;
using CorrectionsRead = StoreRead<std::vector<CorrectionRecord>>;

// Every method is safe to call from several threads at once; every write is one transaction.
// Every statement has a deadline, so that a database that stops answering fails the call.
class DrawStore {
public:
    virtual ~DrawStore() = default;
    DrawStore(const DrawStore&) = delete;
    DrawStore& operator=(const DrawStore&) = delete;

    // Adds the draws in one transaction: all or none.
    virtual bool append(const std::vector<StoredDraw>& draws) = 0;
    // Adds or corrects the draws in one transaction: a period present with the same numbers is
    // left as it is, one with other numbers takes the new numbers (its time and seed stay) and
    // gets a correction record, when the rules allow it.
    virtual PutOutcome put(const std::vector<StoredDraw>& draws, const PutRules& rules) = 0;
    // The newest count draws, newest first.
    virtual DrawsRead latest(int count) const = 0;
    // The draws whose periods start with the day text "YYYYMMDD", newest first.
    virtual DrawsRead ofDay(std::string_view day) const = 0;
    virtual DrawRead find(std::string_view period) const = 0;
    // The stored draws among the periods, in one query, in no particular order; periods not
    // stored are left out.
    virtual DrawsRead findMany(const std::vector<std::string>& periods) const = 0;
    // Up to count draws from the period on, oldest first.
    virtual DrawsRead from(std::string_view period, int count) const = 0;
    // The corrections of the period, oldest first.
    virtual CorrectionsRead corrections(std::string_view period) const = 0;
    // From any thread, as the service ends: the statement under way gives up at once, even on a
    // database that stopped answering, and the store may refuse every later one.
    virtual void abandon() = 0;

protected:
    DrawStore() = default;
};

}  // namespace k3
