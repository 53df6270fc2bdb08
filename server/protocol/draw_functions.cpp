// Parameters come as texts: the access token first (accepted whatever it is), then the
// function's own. The draw tables are laid out for the client's raw-text reading: compact JSON,
// rows joined by CRLF, pieces by "|+|", newest first.
#include "server/protocol/draw_functions.h"

#include "json/compact_json.h"
#include "platform/text.h"
#include "server/feed/draw_feed.h"
#include "draws/draw_period.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace k3 {
namespace {

using Params = std::vector<std::string>;

CallOutcome badParameter() { return {ServiceError::BadParameter, "", false}; }
CallOutcome storeUnavailable() { return {ServiceError::StoreUnavailable, "", false}; }

// {"data": text} as compact JSON.
std::string wrapData(const std::string& text) {
    nlohmann::ordered_json wrapped;
    wrapped["data"] = text;
    return compactJson(wrapped);
}

std::string tableText(const std::vector<StoredDraw>& draws) {
    std::vector<std::string> rows;
    rows.reserve(draws.size());
    for (const StoredDraw& draw : draws) {
        const DrawRecord& r = draw.record;
        rows.push_back(joinText({r.extra, r.period, r.drawTime, r.numbers, std::to_string(r.seed)}, "|+|"));
    }
    return joinText(rows, "\r\n");
}

// A count of 1 to kMaxSelectCount written in decimal digits.
std::optional<int> readCount(std::string_view text) {
    if (!isDecimalDigits(text) || text.size() > 4) {
        return std::nullopt;
    }
    const int count = textToInt(text);
    return count >= 1 && count <= kMaxSelectCount ? std::optional<int>(count) : std::nullopt;
}

// Year-month-day with or without leading zeros: 2017-5-2 or 2017-05-02.
std::optional<std::chrono::year_month_day> readDate(std::string_view text) {
    const std::vector<std::string> parts = splitText(text, "-");
    if (parts.size() != 3 || !isDecimalDigits(parts[0]) || !isDecimalDigits(parts[1]) || !isDecimalDigits(parts[2]) ||
        parts[0].size() > 4 || parts[1].size() > 2 || parts[2].size() > 2) {
        return std::nullopt;
    }
    const std::chrono::year_month_day day{std::chrono::year(textToInt(parts[0])),
                                          std::chrono::month(static_cast<unsigned>(textToInt(parts[1]))),
                                          std::chrono::day(static_cast<unsigned>(textToInt(parts[2])))};
    return day.ok() ? std::optional(day) : std::nullopt;
}

CallOutcome newestDraw(DrawFeed& feed) {
    const DrawStatus status = feed.status();
    const std::vector<std::string> fields = {status.last.extra,
                                             status.last.period,
                                             status.last.drawTime,
                                             status.last.numbers,
                                             std::to_string(status.last.seed),
                                             status.next.extra,
                                             status.next.period,
                                             status.next.drawTime};
    return {ServiceError::None, wrapData(joinText(fields, "| |")), true};
}

// The draw table of a read, or the error of a read the store refused.
CallOutcome tableOf(const DrawsRead& read) {
    return read.failed ? storeUnavailable() : CallOutcome{ServiceError::None, wrapData(tableText(read.value)), false};
}

CallOutcome selectDraw(const DrawReader& reader, const Params& params) {
    const std::optional<int> count = params.size() == 2 ? readCount(params[1]) : std::nullopt;
    if (!count) {
        return badParameter();
    }
    return tableOf(reader.latest(*count));
}

CallOutcome selectDrawDate(const DrawReader& reader, const Params& params) {
    const std::optional<std::chrono::year_month_day> day =
        params.size() == 2 ? readDate(params[1]) : std::nullopt;
    if (!day) {
        return badParameter();
    }
    return tableOf(reader.ofDay(dayText(*day)));
}

// For each key taken as a period, that draw's numbers, or the empty text when there is none. A
// key named twice is answered once, where it was first named; keys that are no periods cannot
// be stored, so only the others are read, all in one query.
CallOutcome forecast(const DrawReader& reader, const Params& params) {
    if (params.size() < 2 || params.size() - 2 > kMaxForecastKeys) {
        return badParameter();
    }
    std::vector<std::string_view> keys;
    std::unordered_set<std::string_view> named;
    std::vector<std::string> periods;
    for (size_t i = 2; i < params.size(); ++i) {
        if (!named.insert(params[i]).second) {
            continue;
        }
        keys.push_back(params[i]);
        if (parsePeriod(params[i])) {
            periods.push_back(params[i]);
        }
    }
    std::unordered_map<std::string_view, std::string_view> drawn;
    DrawsRead found;
    if (!periods.empty()) {
        found = reader.findMany(periods);
        if (found.failed) {
            return storeUnavailable();
        }
        for (const StoredDraw& draw : found.value) {
            drawn.emplace(draw.record.period, draw.record.numbers);
        }
    }
    nlohmann::ordered_json numbers = nlohmann::ordered_json::object();
    auto& members = numbers.get_ref<nlohmann::ordered_json::object_t&>();
    members.reserve(keys.size());
    for (const std::string_view key : keys) {  // each key once: appended without a search
        const auto draw = drawn.find(key);
        members.emplace_back(std::string(key), draw == drawn.end() ? std::string() : std::string(draw->second));
    }
    return {ServiceError::None, compactJson(numbers), false};
}

}  // namespace

CallFunctions makeDrawFunctions(DrawFeed& feed, std::string initData) {
    const DrawReader& reader = feed.reader();
    CallFunctions functions;
    functions["init"] = {[initData](const Params&) {
        return CallOutcome{ServiceError::None, initData, true};
    }};
    functions["getInit"] = {[initData](const Params&) {
        return CallOutcome{ServiceError::None, wrapData(initData), true};
    }};
    functions["newestdraw"] = {[&feed](const Params&) { return newestDraw(feed); }};
    functions["select_draw"] = {[&reader](const Params& params) { return selectDraw(reader, params); }, true};
    functions["select_draw_date"] = {
        [&reader](const Params& params) { return selectDrawDate(reader, params); }, true};
    functions["getforecast"] = {[&reader](const Params& params) { return forecast(reader, params); }, true};
    return functions;
}

}  // namespace k3
