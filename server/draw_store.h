// The service's draws in a SQLite file (WAL mode, so that readers never wait for the writer).
#pragma once

#include "draws/draw_record.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace k3 {

struct StoredDraw {
    DrawRecord record;
    int64_t drawnAt = 0;  // UTC seconds

    bool operator==(const StoredDraw&) const = default;
};

// A period whose numbers an operator changed, and through which way (import, add, HTTP).
struct CorrectionRecord {
    std::string period;
    std::string oldNumbers;
    std::string newNumbers;
    int64_t at = 0;  // UTC seconds
    std::string way;

    bool operator==(const CorrectionRecord&) const = default;
};

// What put may do with a period already present under other numbers, and what it records.
struct PutRules {
    bool mayCorrect = false;
    std::string way;
    int64_t at = 0;  // UTC seconds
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

    bool stored() const { return !conflict && !failed; }
};

class DrawStore {
public:
    // Opens or creates the file; nullptr and a message when it cannot be opened for writing.
    static std::unique_ptr<DrawStore> open(const std::string& path, std::string& error);
    ~DrawStore();
    DrawStore(const DrawStore&) = delete;
    DrawStore& operator=(const DrawStore&) = delete;

    // Adds the draws in one transaction: all or none.
    bool append(const std::vector<StoredDraw>& draws);
    // Adds or corrects the draws in one transaction: a period present with the same numbers is
    // left as it is, one with other numbers takes the new numbers (its time and seed stay) and
    // gets a correction record, when the rules allow it.
    PutOutcome put(const std::vector<StoredDraw>& draws, const PutRules& rules);
    // The newest count draws, newest first.
    std::vector<StoredDraw> latest(int count) const;
    // The draws whose periods start with the day text "YYYYMMDD", newest first.
    std::vector<StoredDraw> ofDay(std::string_view day) const;
    std::optional<StoredDraw> find(std::string_view period) const;
    // Up to count draws from the period on, oldest first.
    std::vector<StoredDraw> from(std::string_view period, int count) const;
    // The corrections of the period, oldest first.
    std::vector<CorrectionRecord> corrections(std::string_view period) const;

private:
    explicit DrawStore(sqlite3* db) : m_db(db) {}
    // One draw of put inside its transaction; false when the database refused.
    bool putOne(const StoredDraw& draw, const PutRules& rules, PutOutcome& outcome);

    sqlite3* m_db;
    mutable std::mutex m_mutex;
};

}  // namespace k3
