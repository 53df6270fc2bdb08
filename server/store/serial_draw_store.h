// What both back ends share: one database connection that one thread at a time uses, and the
// rules of a write. A back end supplies the statements of one transaction; this class decides
// what they do and makes every write one transaction, all or nothing.
#pragma once

#include "server/store/draw_store.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k3 {

// The numbers stored under a period: none when it is absent; failed when the database refused.
struct NumbersLookup {
    std::optional<std::string> numbers;
    bool failed = false;
};

class SerialDrawStore : public DrawStore {
public:
    bool append(const std::vector<StoredDraw>& draws) final;
    PutOutcome put(const std::vector<StoredDraw>& draws, const PutRules& rules) final;

protected:
    // Held by every use of the connection; a read takes it, the writes above take it for the
    // whole transaction.
    std::unique_lock<std::mutex> useConnection() const { return std::unique_lock(m_mutex); }

private:
    // The statements of one write transaction, called with the connection held.
    // Opens the transaction; false when the database refused (and no transaction is open).
    virtual bool begin() = 0;
    // Commits (or rolls back) what the transaction did; false when that failed.
    virtual bool finish(bool commit) = 0;
    virtual NumbersLookup numbersOf(std::string_view period) = 0;
    virtual bool insert(const StoredDraw& draw) = 0;
    // Gives the period its new numbers and records the correction.
    virtual bool correct(const CorrectionRecord& correction) = 0;
    // The database's reason for the last refusal, without secrets.
    virtual std::string lastProblem() const = 0;

    // One draw of put inside its transaction; false when the database refused.
    bool putOne(const StoredDraw& draw, const PutRules& rules, PutOutcome& outcome);

    mutable std::mutex m_mutex;
};

}  // namespace k3
