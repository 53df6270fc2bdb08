// The statements both stores run, written once: the same tables and columns in SQLite and
// PostgreSQL, parameters numbered $1, $2, ... (SQLite reads them as ?1, ?2, ...). Only the
// table definitions differ, since the two dialects name their types and keys differently.
#pragma once

#include "server/store/draw_store.h"

#include <string>
#include <string_view>

namespace k3::draw_schema {

// Each query of draws is this and its condition; rows come in the columns' order, read by drawOf.
inline constexpr std::string_view kSelectDraws = "SELECT extra, period, draw_time, numbers, seed, drawn_at FROM draws ";
inline constexpr std::string_view kNewest = "ORDER BY period DESC LIMIT $1";
// Periods of a day are the day text and three digits, so they sort between $1 = day + "000" and
// $2 = day + "999".
inline constexpr std::string_view kOfDay = "WHERE period >= $1 AND period <= $2 ORDER BY period DESC";
inline constexpr std::string_view kOfPeriod = "WHERE period = $1";
inline constexpr std::string_view kFromPeriod = "WHERE period >= $1 ORDER BY period LIMIT $2";

// The condition of count periods $1 ... $count, one parameter each, so that both dialects take
// it as it is.
inline std::string ofPeriods(size_t count) {
    std::string condition = "WHERE period IN (";
    for (size_t i = 1; i <= count; ++i) {
        condition += (i == 1 ? "$" : ", $") + std::to_string(i);
    }
    return condition + ")";
}

// The corrections of period $1 in their columns' order, read by correctionOf; the back end adds
// the column that keeps their order.
inline constexpr std::string_view kSelectCorrections =
    "SELECT period, old_numbers, new_numbers, corrected_at, way, address FROM corrections WHERE period = $1 "
    "ORDER BY ";

inline constexpr std::string_view kNewestPeriod = "SELECT period FROM draws ORDER BY period DESC LIMIT 1";
inline constexpr std::string_view kNumbersOf = "SELECT numbers FROM draws WHERE period = $1";
inline constexpr std::string_view kInsertDraw =
    "INSERT INTO draws (extra, period, draw_time, numbers, seed, drawn_at) VALUES ($1, $2, $3, $4, $5, $6)";
inline constexpr std::string_view kCorrectNumbers = "UPDATE draws SET numbers = $2 WHERE period = $1";
inline constexpr std::string_view kInsertCorrection =
    "INSERT INTO corrections (period, old_numbers, new_numbers, corrected_at, way, address) "
    "VALUES ($1, $2, $3, $4, $5, $6)";

// Settings of the database itself, a name and a value each: "source", the source of draws
// ("random" or "feed") of the first service that opened it.
inline constexpr std::string_view kSettingsTable =
    "CREATE TABLE IF NOT EXISTS k3_settings (name text PRIMARY KEY, value text NOT NULL)";
// A setting recorded unless one of that name is: the first writer wins, also when two write at once.
inline constexpr std::string_view kRecordSetting =
    "INSERT INTO k3_settings (name, value) VALUES ($1, $2) ON CONFLICT (name) DO NOTHING";
inline constexpr std::string_view kSettingOf = "SELECT value FROM k3_settings WHERE name = $1";
inline constexpr std::string_view kSourceSetting = "source";

// A row of kSelectDraws; Row gives text(column) and integer(column).
template <typename Row>
StoredDraw drawOf(const Row& row) {
    StoredDraw draw;
    draw.record.extra = row.text(0);
    draw.record.period = row.text(1);
    draw.record.drawTime = row.text(2);
    draw.record.numbers = row.text(3);
    draw.record.seed = static_cast<int32_t>(row.integer(4));
    draw.drawnAt = row.integer(5);
    return draw;
}

// The one draw of a query by period, or none.
inline DrawRead firstOf(DrawsRead read) {
    if (read.failed) {
        return DrawRead::refused(std::move(read.error));
    }
    return DrawRead::of(read.value.empty() ? std::nullopt : std::optional<StoredDraw>(std::move(read.value.front())));
}

// A row of kSelectCorrections.
template <typename Row>
CorrectionRecord correctionOf(const Row& row) {
    return {row.text(0), row.text(1), row.text(2), row.integer(3), row.text(4), row.text(5)};
}

}  // namespace k3::draw_schema
