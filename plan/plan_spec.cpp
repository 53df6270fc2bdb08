// Recognising plan specs and adding the plans they name.
#include "plan/plan_spec.h"

#include "plan/distinct_numbers_kind.h"
#include "plan/plan_manager.h"
#include "plan/position_codes_kind.h"
#include "plan/same_number_kind.h"
#include "plan/single_sure_kind.h"
#include "plan/sum_big_small_kind.h"
#include "plan/sum_odd_even_kind.h"
#include "platform/digest.h"
#include "platform/regex.h"
#include "platform/text.h"

#include <array>
#include <optional>

namespace k3 {

namespace {

// Compiled once, on first use, and tested in this order.
struct SpecPatterns {
    // Each pattern must match the whole spec. In every pattern, group 1 is the first capture;
    // groups[0] is the whole match.
    Regex positionCodes{"([个十百])位定(\\d+)码"};
    Regex sameNumber{"([一二三])同号复选"};
    Regex distinctNumbers{"([一二三])不同号(?:通选)?"};
    Regex sum{"和值(大小|单双)"};
    Regex singleSure{"独胆定(\\d+)码"};
};

// The function-local static is built once, on first use, and that initialisation is thread-safe in
// C++11.
const SpecPatterns& specPatterns() {
    static const SpecPatterns patterns;
    return patterns;
}

// The groups of the first match, when the pattern matches the whole spec.
std::optional<std::vector<std::string>> acceptedGroups(const Regex& pattern, std::string_view spec) {
    // search is used only for its groups; the whole-spec check means it is sure to find a match.
    if (!pattern.matchesWhole(spec)) {
        return std::nullopt;
    }
    return pattern.search(spec)->groups;
}

// The pattern admits only 个, 十 or 百, so anything not 百 or 十 is 个: 百 is 1, 十 is 2, 个 is 3.
int32_t positionOf(std::string_view character) {
    if (character == "百") {
        return 1;
    }
    return character == "十" ? 2 : 3;
}

std::unique_ptr<PlanKind> positionCodesKind(const std::vector<std::string>& groups, std::string_view name) {
    // 百位定3码 gives position 1 with 3 codes; 个位定7码 and 十位定0码 give null.
    const int32_t count = textToInt(groups[2]);
    if (count < 1 || count > 6) {
        return nullptr;
    }
    auto kind = std::make_unique<PositionCodesKind>();
    kind->configure(positionOf(groups[1]), count, name);
    return kind;
}

// A single-sure prediction holds one number per count; a count in the billions would exhaust
// memory at the first prediction, so counts beyond any real plan are refused, and so is a count
// of none, which would predict no number at all.
constexpr int32_t kMaxSingleSureCount = 1000;

std::unique_ptr<PlanKind> singleSureKind(const std::vector<std::string>& groups, std::string_view name) {
    // 独胆定0码 and 独胆定1001码 give null; 独胆定1码 gives a kind with count 1.
    const int32_t count = textToInt(groups[1]);
    if (count < 1 || count > kMaxSingleSureCount) {
        return nullptr;
    }
    auto kind = std::make_unique<SingleSureKind>();
    kind->configure(count, name);
    return kind;
}

}  // namespace

// The index in the table is the value, so only single numerals match: 十 gives 10, but 十一 gives -1.
int32_t chineseNumeral(std::string_view numeral) {
    static constexpr std::array<std::string_view, 11> kNumerals = {"零", "一", "二", "三", "四", "五",
                                                                   "六", "七", "八", "九", "十"};
    for (std::size_t value = 0; value < kNumerals.size(); ++value) {
        if (kNumerals[value] == numeral) {
            return static_cast<int32_t>(value);
        }
    }
    return -1;
}

// The first pattern that accepts the whole spec decides. The same-number and distinct-number
// patterns admit only 一, 二 or 三, so their numeral is 1 to 3. 和值单双 selects the odd/even kind and
// 和值大小 the big/small kind.
std::unique_ptr<PlanKind> kindFromSpec(std::string_view spec, std::string_view name) {
    const SpecPatterns& patterns = specPatterns();
    if (auto groups = acceptedGroups(patterns.positionCodes, spec)) {
        return positionCodesKind(*groups, name);
    }
    if (auto groups = acceptedGroups(patterns.sameNumber, spec)) {
        auto kind = std::make_unique<SameNumberKind>();
        kind->configure(chineseNumeral((*groups)[1]), name);
        return kind;
    }
    if (auto groups = acceptedGroups(patterns.distinctNumbers, spec)) {
        auto kind = std::make_unique<DistinctNumbersKind>();
        kind->configure(chineseNumeral((*groups)[1]), 4, name);
        return kind;
    }
    if (auto groups = acceptedGroups(patterns.sum, spec)) {
        if ((*groups)[1] == "单双") {
            auto kind = std::make_unique<SumOddEvenKind>();
            kind->configure(1, 3, name);
            return kind;
        }
        auto kind = std::make_unique<SumBigSmallKind>();
        kind->configure(1, 3, name);
        return kind;
    }
    if (auto groups = acceptedGroups(patterns.singleSure, spec)) {
        return singleSureKind(*groups, name);
    }
    return nullptr;
}

// The digest's hexadecimal text is cut to its first hexDigits characters and read in base 16. With
// 6 digits the value lies in 0 to 16777215.
int64_t digestPrefixValue(std::string_view text, int hexDigits) {
    const std::optional<std::string> gbk = utf8ToGbk(text);
    const std::string digest = md5Hex(gbk ? std::string_view(*gbk) : text);
    return std::stoll(digest.substr(0, static_cast<std::size_t>(hexDigits)), nullptr, 16);
}

// An empty spec is refused before any pattern is tried. The parsed kind is cloned into the new
// record and freed on return. Periods are set by name only after the record is appended.
bool PlanManager::addPlan(std::string_view spec, std::string_view name, int32_t formulaPeriods) {
    if (spec.empty()) {
        return false;
    }
    const std::unique_ptr<PlanKind> kind = kindFromSpec(spec, name);
    if (!kind) {
        return false;
    }
    appendRecord(*kind);
    setFormulaPeriods(formulaPeriods, name, true);
    return true;
}

// The record gets its own clone, so later changes to the caller's kind do not reach it.
void PlanManager::appendRecord(const PlanKind& kind) {
    PlanRecord record;
    record.kind = kind.clone();
    initRecord(record);
    m_records.push_back(std::move(record));
}

// Needs record.kind set. Name, display mode and periods come from the kind; the seed offset comes
// from the first 6 hex digits of the name's digest.
void PlanManager::initRecord(PlanRecord& record) {
    record.name = record.kind->getName();
    record.displayMode = record.kind->getDisplayMode();
    record.formulaPeriods = record.kind->getFormulaPeriods();
    record.seedOffset = static_cast<int32_t>(digestPrefixValue(record.name, 6));
}

}  // namespace k3
