// Cost of reading a formula text with one long line, against the backtracking patterns the
// parser once used for its title and section headers: a line of "[" or "<" of the given size
// followed by a line holding only the closing bracket.
#include "plan/formula_parser.h"
#include "platform/regex.h"

#include <benchmark/benchmark.h>

#include <string>

namespace k3 {
namespace {

class IgnoredMessages final : public MessageBoxes {
public:
    void showMessage(std::string_view) override {}
    bool askOkCancel(std::string_view) override { return true; }
};

std::string longLine(const benchmark::State& state, char open, char close) {
    return std::string(static_cast<std::size_t>(state.range(0)), open) + "\n" + close;
}

void BM_Sections(benchmark::State& state) {
    const std::string text = longLine(state, '[', ']');
    IgnoredMessages messages;
    FormulaParser parser(messages);
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.readSections(text));
    }
}
BENCHMARK(BM_Sections)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);

void BM_SectionsBacktrackingPattern(benchmark::State& state) {
    const std::string text = longLine(state, '[', ']');
    const Regex section("\\[(.+)\\].*\\n([^\\[#]*)");
    for (auto _ : state) {
        benchmark::DoNotOptimize(section.searchAll(text));
    }
}
BENCHMARK(BM_SectionsBacktrackingPattern)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);

void BM_Title(benchmark::State& state) {
    const std::string text = longLine(state, '<', '>');
    IgnoredMessages messages;
    FormulaParser parser(messages);
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.readTitle(text));
    }
}
BENCHMARK(BM_Title)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);

void BM_TitleBacktrackingPattern(benchmark::State& state) {
    const std::string text = longLine(state, '<', '>');
    const Regex title("<(.+)>");
    for (auto _ : state) {
        benchmark::DoNotOptimize(title.search(text));
    }
}
BENCHMARK(BM_TitleBacktrackingPattern)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace k3

BENCHMARK_MAIN();
