// What the page shows for one set of stored draws, made once when the draws change and shared by
// every request until they change again: the JSON replies and CSV files with their ETags, and
// the event that tells open pages of the change. The same draws give the same bytes on every
// replica.
#pragma once

#include "server/store/draw_store.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace k3 {

// The formula periods a player can choose.
inline constexpr int kPageFormulaPeriods = 3;

struct WebFile {
    std::string contentType;
    std::string body;
    std::string etag;  // quoted, as the header carries it
};

struct PageSnapshot {
    std::string eventId;  // names these draws: the newest period and a digest of the numbers
    WebFile draws;        // /api/draws
    std::array<WebFile, kPageFormulaPeriods> plans;     // /api/plan?periods=1..3
    WebFile statistics;                                 // /api/statistics
    WebFile drawsCsv;                                   // /api/draws.csv
    std::array<WebFile, kPageFormulaPeriods> plansCsv;  // /api/plan.csv?periods=1..3
    std::string event;                                  // the server-sent event, formatted
};

// newestFirst: the stored draws, newest first (the newest 50 are used); nextAt: the UTC
// seconds the coming draw is due, when known.
PageSnapshot makePageSnapshot(const std::string& spec, const std::vector<StoredDraw>& newestFirst,
                              std::optional<int64_t> nextAt, const std::string& nextPeriod);

// A strong ETag of a body: a quoted digest of its bytes.
std::string etagOf(std::string_view body);

}  // namespace k3
