/*
 * Builds the CSV texts of the draw history and of the plan rows. Each text starts with the
 * byte-order mark, then a header line, then one line per record. Every field goes through
 * csvField, fields are joined by commas, and each line ends in CRLF. The sum column comes from
 * readStatDraw, and the plan's period and state texts come from rowPeriodText and rowStateText.
 */
#include "stats/csv_export.h"

#include "stats/draw_window.h"

namespace k3 {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string line(std::initializer_list<std::string_view> fields) {
    std::string text;
    for (std::string_view field : fields) {
        if (!text.empty()) text += ',';
        text += csvField(field);
    }
    return text.append(kLineEnd);
}

}  // namespace

std::string csvField(std::string_view text) {
    // Text with no comma, quote, CR or LF is returned unchanged. Otherwise each quote is doubled
    // and the whole is wrapped in quotes, so 1,3,5 becomes "1,3,5" and a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string historyCsv(const std::vector<DrawRecord>& draws) {
    std::string text(kUtf8ByteOrderMark);
    text += line({"期号", "开奖号", "和值"});
    for (const DrawRecord& draw : draws) {
        const std::optional<StatDraw> read = readStatDraw(draw);
        // An unreadable draw still gets its line, with an empty last field.
        const std::string sum = read ? std::to_string(read->sum()) : std::string();
        text += line({draw.period, draw.numbers, sum});
    }
    return text;
}

std::string planCsv(const PlanRecord& plan) {
    std::string text(kUtf8ByteOrderMark);
    text += line({"计划期数", "预测", "结果"});
    for (const PlanRow& row : plan.rows) {
        text += line({rowPeriodText(row, plan.formulaPeriods), row.prediction, rowStateText(row.state)});
    }
    return text;
}

}  // namespace k3
