// Every reply is plain JSON (nlohmann's ordered objects: members in the order written) without
// the window's cipher; texts from the store are data to the page, which never parses them as
// markup.
#include "server/web/page_snapshot.h"

#include "json/compact_json.h"
#include "server/http/http_exchange.h"
#include "server/web/page_compression.h"
#include "server/web/page_document.h"
#include "stats/csv_export.h"
#include "stats/draw_window.h"
#include "stats/honest_plan.h"
#include "stats/omission.h"
#include "stats/statistics_report.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace k3 {
namespace {

using Json = nlohmann::ordered_json;

// Each byte is folded into the 64-bit hash by xor and then multiply, and unsigned arithmetic wraps
// the product modulo 2^64. The same bytes therefore give the same value on every run and machine,
// which the ETags and event ids depend on.
uint64_t digestOf(std::string_view bytes) {
    // FNV-1a: no secret to keep, only a change to notice.
    uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

// Sixteen zero-padded hex digits plus the terminating null fill the 17 chars, for example 255
// gives 00000000000000ff. The cast to unsigned long long matches %llx whatever type uint64_t is.
std::string hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The sum is null when readStatDraw cannot read the draw, so an unreadable record still lists its
// period, time and numbers as stored.
Json drawJson(const DrawRecord& draw) {
    const std::optional<StatDraw> read = readStatDraw(draw);
    return {{"period", draw.period},
            {"drawTime", draw.drawTime},
            {"numbers", draw.numbers},
            {"sum", read ? Json(read->sum()) : Json(nullptr)}};
}

// This is the body of /api/draws, carrying the event id so the page can pair it with the stream's
// events. newest repeats the first entry of the newest-first list and is null when there are none;
// next is null when the due time is not known.
std::string drawsBody(const std::string& eventId, const std::vector<DrawRecord>& draws,
                      std::optional<int64_t> nextAt, const std::string& nextPeriod) {
    Json list = Json::array();
    for (const DrawRecord& draw : draws) list.push_back(drawJson(draw));
    Json next = nextAt ? Json{{"period", nextPeriod}, {"at", *nextAt}} : Json(nullptr);
    return compactJson({{"id", eventId},
                        {"newest", draws.empty() ? Json(nullptr) : drawJson(draws.front())},
                        {"next", std::move(next)},
                        {"draws", std::move(list)}});
}

// The current streak goes out as one text made by streakText from its kind and length, not as two
// fields.
Json figuresJson(const PlanFigures& figures) {
    return {{"total", figures.total},
            {"hits", figures.hits},
            {"misses", figures.misses},
            {"rate", figures.rate},
            {"longestHits", figures.longestHits},
            {"longestMisses", figures.longestMisses},
            {"current", streakText(figures.current, figures.currentLength)}};
}

// periods is echoed back so that each of the three plan replies names which plan it is.
std::string planBody(int periods, const HonestPlan& plan) {
    return compactJson({{"periods", periods},
                        {"box", plan.planBox},
                        {"note", kHonestPlanNote},
                        {"figures", figuresJson(plan.figures)}});
}

// Every array comes from the same window's draws, so periods, sums and the series line up index by
// index. omissionSeries is taken once for each face from 1 to kDieFaces, so a number's series sits
// at index number minus one.
std::string statisticsBody(const DrawWindow& window) {
    Json omissions = Json::array();
    for (const NumberOmission& omission : numberOmissions(window.draws)) {
        omissions.push_back({{"number", omission.number},
                             {"current", omission.current},
                             {"longest", omission.longest},
                             {"average", omission.average},
                             {"appearances", omission.appearances}});
    }
    Json series = Json::array();
    for (int number = 1; number <= kDieFaces; ++number)
        series.push_back(omissionSeries(window.draws, number));
    Json periods = Json::array();
    for (const StatDraw& draw : window.draws) periods.push_back(draw.period);
    return compactJson({{"note", windowNote(window)},
                        {"periods", std::move(periods)},
                        {"sums", sumSeries(window.draws)},
                        {"omissions", std::move(omissions)},
                        {"omissionSeries", std::move(series)}});
}

// Takes at most count draws from the front; a count larger than the list gives the whole list, so
// 120 held draws and a count of 200 give all 120.
std::vector<DrawRecord> newestOf(const std::vector<DrawRecord>& newestFirst, std::size_t count) {
    const auto taken = static_cast<std::ptrdiff_t>(std::min(count, newestFirst.size()));
    return {newestFirst.begin(), newestFirst.begin() + taken};
}

// The id is the newest period, a hyphen, and the first 8 hex digits of the digest of every
// period=numbers; entry. A changed number in any older draw therefore changes the id as well, and
// with no draws the period part is 0.
std::string eventIdOf(const std::vector<DrawRecord>& draws) {
    std::string numbers;
    for (const DrawRecord& draw : draws) numbers += draw.period + "=" + draw.numbers + ";";
    return (draws.empty() ? std::string("0") : draws.front().period) + "-" +
           hex(digestOf(numbers)).substr(0, 8);
}

}  // namespace

// The ETag is taken from the uncompressed body; withEtag derives the gzip representation's tag
// from it by changing its ending.
WebFile makeWebFile(std::string_view contentType, std::string body) {
    std::string etag = etagOf(body);
    std::string gzipBody = gzipped(body);
    return {std::string(contentType), std::move(body), std::move(etag), std::move(gzipBody)};
}

std::string etagOf(std::string_view body) { return "\"" + hex(digestOf(body)) + "\""; }

// Maps a draw count to its index in kStatisticsDrawCounts, the index the snapshot's arrays use;
// any count not listed gives nullopt.
std::optional<std::size_t> drawCountSlot(std::size_t draws) {
    const auto found = std::find(kStatisticsDrawCounts.begin(), kStatisticsDrawCounts.end(), draws);
    if (found == kStatisticsDrawCounts.end()) return std::nullopt;
    return static_cast<std::size_t>(found - kStatisticsDrawCounts.begin());
}

PageSnapshot makePageSnapshot(const std::string& spec, const std::vector<StoredDraw>& newestFirst,
                              std::optional<int64_t> nextAt, const std::string& nextPeriod) {
    std::vector<DrawRecord> held;
    // Keeps at most kPageDraws of the newest draws, which is the largest count any statistics
    // reply needs.
    for (std::size_t i = 0; i < newestFirst.size() && i < kPageDraws; ++i) {
        held.push_back(newestFirst[i].record);
    }
    // The draw list and the plans use only the newest kHonestPlanDraws of the held draws.
    const std::vector<DrawRecord> draws = newestOf(held, kHonestPlanDraws);
    PageSnapshot snapshot;
    // Named after every draw the page can show, so that a correction of any of them is news.
    snapshot.eventId = eventIdOf(held);
    snapshot.draws = makeWebFile(ContentType::kJson, drawsBody(snapshot.eventId, draws, nextAt, nextPeriod));
    for (int periods = 1; periods <= kPageFormulaPeriods; ++periods) {
        // A plan the engine does not know shows an empty box and no rows.
        const HonestPlan plan = honestPlan(spec, periods, draws).valueOr({});
        // The slot is periods minus one, so periods=1 is stored in plans[0] and periods=3 in
        // plans[2].
        const auto slot = static_cast<std::size_t>(periods - 1);
        snapshot.plans[slot] = makeWebFile(ContentType::kJson, planBody(periods, plan));
        snapshot.plansCsv[slot] = makeWebFile(ContentType::kCsv, planCsv(plan.plan));
    }
    // One statistics reply and one CSV are made for each offered count, each over the newest count
    // of the held draws; when fewer are held, newestOf takes them all.
    for (std::size_t slot = 0; slot < kPageDrawCounts; ++slot) {
        const std::size_t count = kStatisticsDrawCounts[slot];
        snapshot.statistics[slot] =
            makeWebFile(ContentType::kJson, statisticsBody(readDrawWindow(held, count)));
        snapshot.drawsCsv[slot] = makeWebFile(ContentType::kCsv, historyCsv(newestOf(held, count)));
    }
    // The page opens with the choices a new visitor has: 3 formula periods, 50 draws.
    snapshot.page = makeWebFile(ContentType::kHtml,
                                pageDocument(R"({"draws":)" + snapshot.draws.body + R"(,"plan":)" +
                                             snapshot.plans.back().body + R"(,"statistics":)" +
                                             snapshot.statistics.front().body + "}"));
    // With no draws the newest period is empty, so the event's data still carries the member.
    const std::string newest = draws.empty() ? std::string() : draws.front().period;
    // Laid out as a server-sent event: an id line, the event name, one data line, and the blank
    // line that ends the event.
    snapshot.event = "id: " + snapshot.eventId +
                     "\nevent: draws\ndata: " + compactJson({{"id", snapshot.eventId}, {"newest", newest}}) +
                     "\n\n";
    return snapshot;
}

}  // namespace k3
