// The rules of a write, the same on every back end: a back end supplies the statements of one
// transaction (WriteSteps), appendDraws and putDraws decide what they do and make the write one
// transaction, all or nothing.
#pragma once

#include "server/draw_store.h"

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

// The statements of one write transaction on one back end's connection, called by one thread
// at a time (the back end holds its lock around appendDraws and putDraws).
class WriteSteps {
public:
    // Opens the transaction; false when the database refused.
    virtual bool begin() = 0;
    // Commits (or rolls back) what the transaction did; false when that failed.
    virtual bool finish(bool commit) = 0;
    virtual NumbersLookup numbersOf(std::string_view period) = 0;
    virtual bool insert(const StoredDraw& draw) = 0;
    // Gives the period its new numbers and records the correction.
    virtual bool correct(const CorrectionRecord& correction) = 0;

protected:
    ~WriteSteps() = default;
};

bool appendDraws(WriteSteps& steps, const std::vector<StoredDraw>& draws);
PutOutcome putDraws(WriteSteps& steps, const std::vector<StoredDraw>& draws, const PutRules& rules);

}  // namespace k3
