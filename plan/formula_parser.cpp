// The formula notation: star products shorten names, ranges keep their start, a one-digit
// bracket makes numbered copies. The patterns are compiled once and shared by every parser.
#include "plan/formula_parser.h"

#include "platform/regex.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace k3 {
namespace {

constexpr int kItemsPerLine = 5;

// A range is looked for only where a run of digits starts: from inside a run the pattern would
// read the rest of the run again at every digit.
struct FormulaPatterns {
    Regex starRun{"(\\d\\*)+\\d?"};
    Regex range{"(?<!\\d)(\\d+)~(\\d+)"};
    Regex copies{"[\\(（](\\d)[\\)）]"};
};

const FormulaPatterns& patterns() {
    static const FormulaPatterns compiled;
    return compiled;
}

// The name shows a star run as its product; the plan spec keeps the run as written.
bool applyStarProduct(const std::string& spec, std::string& name) {
    const auto run = patterns().starRun.search(spec);
    if (!run) {
        name = spec;
        return false;
    }
    const std::string& text = run->groups[0];
    name = replaceAll(spec, text, std::to_string(FormulaParser::starProduct(text)));
    return true;
}

// "a~b" stands for its start a in both spec and name.
bool applyRangeStart(std::string& spec, std::string& name) {
    const auto range = patterns().range.search(spec);
    if (!range) {
        name = spec;
        return false;
    }
    name = replaceAll(spec, range->groups[0], range->groups[1]);
    spec = name;
    return true;
}

// The title and the section headers are found by scanning each line once. The patterns they
// replace ran to the end of the line from every "<" or "[" and backed up from there, which
// takes time quadratic in the length of a line.

// The text between the first opening and the last closing character of a line, when there is
// at least one character between them.
std::optional<std::string_view> enclosedPart(std::string_view line, char open, char close) {
    const std::size_t first = line.find(open);
    const std::size_t last = line.rfind(close);
    if (first == std::string_view::npos || last == std::string_view::npos || last < first + 2) {
        return std::nullopt;
    }
    return line.substr(first + 1, last - first - 1);
}

// The next "[header]" line at or after from that ends with a line feed, its body (up to the next
// "[" or "#") and where the body ends.
struct SectionText {
    std::string_view header;
    std::string_view body;
    std::size_t end = 0;
};

std::optional<SectionText> nextSection(std::string_view text, std::size_t from) {
    for (std::size_t start = from; start < text.size();) {
        const std::size_t lineEnd = text.find('\n', start);
        if (lineEnd == std::string_view::npos) {
            return std::nullopt;
        }
        if (const auto header = enclosedPart(text.substr(start, lineEnd - start), '[', ']')) {
            const std::size_t bodyStart = lineEnd + 1;
            const std::size_t bodyEnd = std::min(text.find_first_of("[#", bodyStart), text.size());
            return SectionText{*header, text.substr(bodyStart, bodyEnd - bodyStart), bodyEnd};
        }
        start = lineEnd + 1;
    }
    return std::nullopt;
}

// The title of the first line that has one.
std::optional<std::string_view> firstTitle(std::string_view text) {
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lineEnd = std::min(text.find('\n', start), text.size());
        if (const auto title = enclosedPart(text.substr(start, lineEnd - start), '<', '>')) {
            return title;
        }
        start = lineEnd + 1;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> formulaListItems(std::string_view list) {
    return splitText(replaceAll(list, "\r\n", " "), " ");
}

FormulaParser::FormulaParser(MessageBoxes& messages) : m_messages(messages) {}

std::vector<FormulaAlternative> FormulaParser::parse(std::string_view text) {
    std::vector<FormulaAlternative> alternatives;
    for (const std::string& piece : splitText(text, "|+|")) {
        FormulaAlternative alternative;
        alternative.title = readTitle(piece).value_or(std::string());
        alternative.sections = readSections(piece);
        alternatives.push_back(std::move(alternative));
    }
    return alternatives;
}

// Text that is not UTF-8 holds neither a title nor a section, as it holds no match of a pattern.
std::optional<std::string> FormulaParser::readTitle(std::string_view text) {
    const auto title = isValidUtf8(text) ? firstTitle(text) : std::nullopt;
    if (!title) {
        m_messages.showMessage("表达式格式错误！错误内容：" + std::string(text));
        return std::nullopt;
    }
    return std::string(*title);
}

std::vector<FormulaSection> FormulaParser::readSections(std::string_view text) {
    std::vector<FormulaSection> sections;
    if (!isValidUtf8(text)) {
        return sections;
    }
    for (auto found = nextSection(text, 0); found; found = nextSection(text, found->end)) {
        FormulaSection section;
        section.header = found->header;
        expandSection(found->body, section);
        sections.push_back(std::move(section));
    }
    return sections;
}

void FormulaParser::expandSection(std::string_view body, FormulaSection& section) {
    m_nameLine.configure(kItemsPerLine);
    m_specLine.configure(kItemsPerLine);
    for (const std::string& word : formulaListItems(body)) {
        expandWord(word);
    }
    section.names = m_nameLine.text();
    section.specs = m_specLine.text();
}

void FormulaParser::expandWord(const std::string& word) {
    std::string spec = word;
    std::string name;
    if (!applyStarProduct(spec, name)) {
        applyRangeStart(spec, name);
    }
    if (!expandCopies(spec, name)) {
        m_nameLine.add(name);
        m_specLine.add(spec);
    }
}

// "(N)" with one digit, in half- or full-width brackets: N numbered copies of the word.
bool FormulaParser::expandCopies(std::string& spec, std::string& name) {
    const auto copies = patterns().copies.search(spec);
    if (!copies) {
        return false;
    }
    const std::string& bracket = copies->groups[0];
    spec = replaceAll(spec, bracket, "");
    name = replaceAll(name, bracket, "");
    const int count = textToInt(copies->groups[1]);
    for (int i = 1; i <= count; ++i) {
        m_nameLine.add(name + "(" + std::to_string(i) + ")");
        m_specLine.add(spec);
    }
    return true;
}

int32_t FormulaParser::starProduct(std::string_view run) {
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    double product = 1;
    for (const std::string& piece : splitText(run, "*")) {
        // Saturate at every step so that a long run cannot leave the range of a double either.
        product = std::clamp(std::trunc(product * textToInt(piece)), kMin, kMax);
    }
    return static_cast<int32_t>(product);
}

}  // namespace k3
