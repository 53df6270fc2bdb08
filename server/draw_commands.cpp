// Each command reads its own small command line, builds entries and hands them to the intake;
// a file is checked whole before anything of it is stored.
#include "server/draw_commands.h"

#include "draws/history_file.h"
#include "server/draw_intake.h"
#include "server/draw_schedule.h"
#include "server/draw_store.h"

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>

namespace k3 {
namespace {

// Exit statuses: 0 when done, 1 when the data is refused, 2 for a wrong command line or a store
// that does not open.
constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kBadCommandLine = 2;
// The same file name as the service's default --db.
constexpr const char* kDefaultDatabase = "k3drawd.sqlite3";

struct CommandLine {
    std::map<std::string, std::string> values;  // options with a value
    bool correct = false;
    std::vector<std::string> operands;
};

// Reads the options the command knows (--db always, --correct always, --time when allowed)
// and its operands; nullopt with a message otherwise.
std::optional<CommandLine> readCommandLine(const std::vector<std::string>& arguments,
                                           const std::set<std::string>& valueOptions, std::string& error) {
    CommandLine line;
    // Starts at 1 because arguments[0] is the command name, "import" or "add".
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--correct") {
            line.correct = true;
        } else if (valueOptions.contains(argument)) {
            // A value option given as the last argument has nothing to take, so it is refused.
            if (i + 1 == arguments.size()) {
                error = argument + " needs a value";
                return std::nullopt;
            }
            // The next argument is taken as the value even if it starts with '-'. A repeated
            // option keeps its last value.
            line.values[argument] = arguments[++i];
        } else if (argument.size() > 1 && argument.starts_with("-")) {
            error = "unknown option " + argument;
            return std::nullopt;
        } else {
            line.operands.push_back(argument);
        }
    }
    return line;
}

// The store of the command line's database and the intake that writes to it.
struct Desk {
    // store is declared before schedule and intake, so it is set before intake is built on *store.
    // Reordering the members would hand intake an empty pointer.
    Desk(std::unique_ptr<DrawStore> opened, Clock& clock)
        : store(std::move(opened)), schedule(clock, 0), intake(*store, schedule, clock) {}

    std::unique_ptr<DrawStore> store;
    DrawSchedule schedule;
    DrawIntake intake;
};

std::unique_ptr<Desk> openDesk(const CommandLine& line, Clock& clock, std::string& error) {
    const auto db = line.values.find("--db");
    std::unique_ptr<DrawStore> store =
        DrawStore::open(db == line.values.end() ? kDefaultDatabase : db->second, error);
    // On failure DrawStore::open has filled error, and no Desk is made.
    return store ? std::make_unique<Desk>(std::move(store), clock) : nullptr;
}

// An import line: extra, period, time, numbers and seed; the seed may be left out.
std::optional<DrawEntry> entryOfLine(const DrawLine& line, std::string& error) {
    const std::vector<std::string>& f = line.fields;
    // Four fields mean the seed was left out; any other count names the line and refuses it.
    if (f.size() != 4 && f.size() != 5) {
        error = "line " + std::to_string(line.number) +
                ": a draw is extra|+|period|+|drawTime|+|numbers|+|seed, the line has " +
                std::to_string(f.size()) + " field(s)";
        return std::nullopt;
    }
    // DrawEntry takes period, numbers, time, extra and seed in that order. So fields
    // "x","P","T","N" become DrawEntry{"P","N","T","x",""}, with an empty seed.
    return DrawEntry{f[1], f[3], f[2], f[0], f.size() == 5 ? f[4] : ""};
}

int runImport(const CommandLine& line, Clock& clock, std::ostream& out, std::ostream& err) {
    if (line.operands.size() != 1) {
        err << "k3drawd import: one FILE is needed (- for standard input)\n" << drawCommandsUsage();
        return kBadCommandLine;
    }
    const std::string& file = line.operands.front();
    const HistoryText read = readHistoryText(file);
    if (!read.text) {
        err << "k3drawd import: " << read.error << "\n";
        return kRefused;
    }
    std::vector<PlacedEntry> entries;
    // Every line is converted before the store is opened, and one bad line refuses the whole file.
    // Each entry is labelled with its line number for the intake's messages.
    for (const DrawLine& drawLine : readDrawLines(*read.text)) {
        std::string error;
        const std::optional<DrawEntry> entry = entryOfLine(drawLine, error);
        if (!entry) {
            err << "k3drawd import: nothing stored from " << file << ": " << error << "\n";
            return kRefused;
        }
        entries.push_back({"line " + std::to_string(drawLine.number), *entry});
    }
    if (entries.empty()) {
        err << "k3drawd import: " << file << " holds no draws\n";
        return kRefused;
    }
    std::string error;
    // The store opens only after the whole file has converted, so a bad file never reaches the
    // database. A store that does not open is reported with status 2, not 1.
    const std::unique_ptr<Desk> desk = openDesk(line, clock, error);
    if (!desk) {
        err << "k3drawd import: " << error << "\n";
        return kBadCommandLine;
    }
    // All entries go to the intake in one call. Any problem is reported as nothing stored from the
    // file.
    const IntakeReport report = desk->intake.take(entries, line.correct, {"import", "--correct"});
    if (report.problem != IntakeProblem::None) {
        err << "k3drawd import: nothing stored from " << file << ": " << report.error << "\n";
        return kRefused;
    }
    // std::map's operator[] starts a missing kind at 0. So 10 entries with 7 added and 3 unchanged
    // print "imported 10 draw(s) from FILE: 7 added, 3 unchanged, 0 corrected".
    std::map<PutKind, int> counts;
    for (const PutResult& result : report.results) {
        ++counts[result.kind];
    }
    out << "imported " << entries.size() << " draw(s) from " << file << ": " << counts[PutKind::Added]
        << " added, " << counts[PutKind::Unchanged] << " unchanged, " << counts[PutKind::Corrected]
        << " corrected\n";
    return kDone;
}

int runAdd(const CommandLine& line, Clock& clock, std::ostream& out, std::ostream& err) {
    if (line.operands.size() != 2) {
        err << "k3drawd add: PERIOD and N,N,N are needed\n" << drawCommandsUsage();
        return kBadCommandLine;
    }
    std::string error;
    const std::unique_ptr<Desk> desk = openDesk(line, clock, error);
    if (!desk) {
        err << "k3drawd add: " << error << "\n";
        return kBadCommandLine;
    }
    const auto time = line.values.find("--time");
    // The operands give period and numbers. The time is empty when --time is absent; extra and
    // seed are always empty here.
    DrawEntry entry{line.operands[0], line.operands[1], time == line.values.end() ? "" : time->second, "",
                    ""};
    // One entry with an empty label, since there is no line number to name.
    const IntakeReport report = desk->intake.take({{"", entry}}, line.correct, {"add", "--correct"});
    if (report.problem != IntakeProblem::None) {
        err << "k3drawd add: nothing stored: " << report.error << "\n";
        return kRefused;
    }
    // The output is printed from the stored record rather than the operands, so it shows the time
    // as stored.
    const DrawRecord& stored = report.draws.front().record;
    const PutResult& result = report.results.front();
    out << stored.period << " " << stored.numbers << " at " << stored.drawTime;
    switch (result.kind) {
        case PutKind::Added:
            out << " added\n";
            break;
        case PutKind::Unchanged:
            out << " unchanged (already stored)\n";
            break;
        case PutKind::Corrected:
            out << " corrected (was " << result.oldNumbers << ")\n";
            break;
    }
    return kDone;
}

}  // namespace

// An empty argument list is not a command; only the first argument is looked at.
bool isDrawCommand(const std::vector<std::string>& arguments) {
    return !arguments.empty() && (arguments.front() == "import" || arguments.front() == "add");
}

int runDrawCommand(const std::vector<std::string>& arguments, Clock& clock, std::ostream& out,
                   std::ostream& err) {
    // front() is read unchecked, so this must only be called when isDrawCommand is true. Import
    // knows only --db as a value option; add also knows --time, so "import --time" is an unknown
    // option.
    const bool isImport = arguments.front() == "import";
    std::string error;
    const std::optional<CommandLine> line = readCommandLine(
        arguments, isImport ? std::set<std::string>{"--db"} : std::set<std::string>{"--db", "--time"}, error);
    if (!line) {
        err << "k3drawd " << arguments.front() << ": " << error << "\n" << drawCommandsUsage();
        return kBadCommandLine;
    }
    return isImport ? runImport(*line, clock, out, err) : runAdd(*line, clock, out, err);
}

std::string drawCommandsUsage() {
    return "Operator commands (the service may be running on the same database):\n"
           "  k3drawd import [--db PATH] [--correct] FILE\n"
           "      stores the draws of FILE (- for standard input), one a line\n"
           "      extra|+|period|+|drawTime|+|numbers|+|seed, all or none\n"
           "  k3drawd add [--db PATH] PERIOD N,N,N [--time \"YYYY-MM-DD HH:MM:SS\"] [--correct]\n"
           "      stores one draw\n"
           "  --correct lets a period already stored with other numbers take the new ones; the\n"
           "  change is recorded. Empty times take the timetable's, empty seeds one derived from\n"
           "  the period.\n";
}

}  // namespace k3
