// What the page shows for one set of stored draws, made once when the draws change and shared by
// every request until they change again: the JSON replies and CSV files with their ETags, and
// the event that tells open pages of the change. The same draws give the same bytes on every
// replica.
#pragma once

#include "server/store/draw_store.h"
#include "stats/statistics_report.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace k3 {

// The formula periods a player can choose.
inline constexpr int kPageFormulaPeriods = 3;
// The draw counts the statistics can be taken over, as the statistics window offers them.
inline constexpr std::size_t kPageDrawCounts = kStatisticsDrawCounts.size();
// The draws a snapshot is made of: enough for the largest count.
inline constexpr std::size_t kPageDraws = kStatisticsDrawCounts.back();

struct WebFile {
    std::string contentType;
    std::string body;
    std::string etag;      // quoted, as the header carries it
    std::string gzipBody;  // the body gzipped; empty when that is no smaller
};

// A file with its ETag and its gzipped body.
WebFile makeWebFile(std::string_view contentType, std::string body);

struct PageSnapshot {
    std::string eventId;  // names these draws: the newest period and a digest of the numbers
    WebFile page;         // / with the draws, the plan of 3 formula periods and the statistics of 50
    WebFile draws;        // /api/draws
    std::array<WebFile, kPageFormulaPeriods> plans;     // /api/plan?periods=1..3
    std::array<WebFile, kPageDrawCounts> statistics;    // /api/statistics?draws=50..500
    std::array<WebFile, kPageDrawCounts> drawsCsv;      // /api/draws.csv?draws=50..500
    std::array<WebFile, kPageFormulaPeriods> plansCsv;  // /api/plan.csv?periods=1..3
    std::string event;                                  // the server-sent event, formatted
};

// newestFirst: the stored draws, newest first; the newest kPageDraws are used, the newest 50 of
// them for the draw list and the plans. nextAt: the UTC seconds the coming draw is due, when known.
PageSnapshot makePageSnapshot(const std::string& spec, const std::vector<StoredDraw>& newestFirst,
                              std::optional<int64_t> nextAt, const std::string& nextPeriod);

// Which of kStatisticsDrawCounts draws is; none when it is not one of them.
std::optional<std::size_t> drawCountSlot(std::size_t draws);

// A strong ETag of a body: a quoted digest of its bytes.
std::string etagOf(std::string_view body);

}  // namespace k3
