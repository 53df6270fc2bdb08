// Each command reads its command line, builds entries and hands them to the intake; a file is
// checked whole before anything of it is stored.
#include "server/app/draw_commands.h"

#include "cli/command_line.h"
#include "draws/history_file.h"
#include "platform/replacing_file.h"
#include "server/app/database_location.h"
#include "server/feed/draw_intake.h"
#include "server/feed/draw_schedule.h"
#include "server/store/open_store.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <ostream>

namespace k3 {
namespace {

// These exit statuses sit beside kExitBadCommandLine, which covers a wrong command line and a
// database that cannot be opened or used.
constexpr int kDone = 0;
constexpr int kRefused = 1;

// What the two commands read from their command lines.
struct CommandLine {
    // A relative path, so by default the SQLite file lies in the working directory.
    std::string db = "k3drawd.sqlite3";
    std::string dbPasswordFile;
    // Set only by --correct, which export does not offer.
    bool correct = false;
    std::string file;                   // import, export
    std::string period, numbers, time;  // add
};

// Refuses an explicitly empty --db or --db-password-file. An empty password file name would
// otherwise be taken by databaseLocation as no password file at all.
const CLI::Validator kNotEmpty([](const std::string& v) { return v.empty() ? "empty value" : ""; }, "", "");

// The store of the command line's database and the intake that writes to it.
struct Desk {
    // store is declared before intake, so it is initialised first and *store is valid when intake
    // is built from it.
    Desk(std::unique_ptr<DrawStore> opened, Clock& clock)
        : store(std::move(opened)), schedule(0), intake(*store, schedule, clock) {}

    std::unique_ptr<DrawStore> store;
    DrawSchedule schedule;
    DrawIntake intake;
};

// The store of the command line's database; nullptr and the reason when it cannot be opened.
std::unique_ptr<DrawStore> openStore(const CommandLine& line, std::string& error) {
    // Both steps write the same error, so the caller sees the reason of whichever step stopped.
    const std::optional<std::string> location = databaseLocation(line.db, line.dbPasswordFile, error);
    return location ? openDrawStore(*location, error) : nullptr;
}

std::unique_ptr<Desk> openDesk(const CommandLine& line, Clock& clock, std::string& error) {
    std::unique_ptr<DrawStore> store = openStore(line, error);
    return store ? std::make_unique<Desk>(std::move(store), clock) : nullptr;
}

// A refused entry is the operator's to fix (1); a database that cannot be used now is 2, as one
// that cannot be opened.
int exitStatusOf(IntakeProblem problem) {
    return problem == IntakeProblem::Database ? kExitBadCommandLine : kRefused;
}

// An import line: extra, period, time, numbers and seed; the seed may be left out.
std::optional<DrawEntry> entryOfLine(const DrawLine& line, std::string& error) {
    const std::vector<std::string>& f = line.fields;
    if (f.size() != 4 && f.size() != 5) {
        error = "line " + std::to_string(line.number) +
                ": a draw is extra|+|period|+|drawTime|+|numbers|+|seed, the line has " +
                std::to_string(f.size()) + " field(s)";
        return std::nullopt;
    }
    // The file's order is extra, period, time, numbers, seed; the entry takes period, numbers,
    // time, extra, seed. A missing seed is passed as empty, which the usage says is derived from
    // the period.
    return DrawEntry{f[1], f[3], f[2], f[0], f.size() == 5 ? f[4] : ""};
}

int runImport(const CommandLine& line, Clock& clock, std::ostream& out, std::ostream& err) {
    const std::string& file = line.file;
    const Result<std::string> read = readHistoryText(file);
    if (!read.ok()) {
        err << "k3drawd import: " << read.error() << "\n";
        return kRefused;
    }
    std::vector<PlacedEntry> entries;
    // Every line is turned into an entry before the database is opened, so one malformed line
    // stops the command without touching the store.
    for (const DrawLine& drawLine : readDrawLines(read.value())) {
        std::string error;
        const std::optional<DrawEntry> entry = entryOfLine(drawLine, error);
        if (!entry) {
            err << "k3drawd import: nothing stored from " << file << ": " << error << "\n";
            return kRefused;
        }
        entries.push_back({"line " + std::to_string(drawLine.number), *entry});
    }
    // A file holding no draw lines is refused rather than reported as zero imported.
    if (entries.empty()) {
        err << "k3drawd import: " << file << " holds no draws\n";
        return kRefused;
    }
    std::string error;
    const std::unique_ptr<Desk> desk = openDesk(line, clock, error);
    if (!desk) {
        err << "k3drawd import: " << error << "\n";
        return kExitBadCommandLine;
    }
    // The whole file goes in one call. A reported problem means nothing was stored, so the counts
    // are printed only on success.
    const IntakeReport report = desk->intake.take(entries, line.correct, {"import", "--correct"});
    if (report.problem != IntakeProblem::None) {
        err << "k3drawd import: nothing stored from " << file << ": " << report.error << "\n";
        return exitStatusOf(report.problem);
    }
    // std::map starts a missing kind at 0. For example, three entries, two Added and one
    // Unchanged, print "2 added, 1 unchanged, 0 corrected".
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
    std::string error;
    const std::unique_ptr<Desk> desk = openDesk(line, clock, error);
    if (!desk) {
        err << "k3drawd add: " << error << "\n";
        return kExitBadCommandLine;
    }
    // Extra and seed are empty. Without --time the time is empty too, and the usage says the
    // timetable's is then taken.
    const DrawEntry entry{line.period, line.numbers, line.time, "", ""};
    const IntakeReport report = desk->intake.take({{"", entry}}, line.correct, {"add", "--correct"});
    if (report.problem != IntakeProblem::None) {
        err << "k3drawd add: nothing stored: " << report.error << "\n";
        return exitStatusOf(report.problem);
    }
    // Only one entry went in, so the first record and result belong to this draw.
    const DrawRecord& stored = report.draws.front().record;
    const PutResult& result = report.results.front();
    // The stored record is printed rather than the command line, so a time taken from the
    // timetable shows.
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

// Draws read a page at a time, oldest first.
constexpr int kExportPage = 1000;

// One import line of a stored draw: its numbers are the current ones, corrections included.
std::string importLine(const DrawRecord& draw) {
    // The fields are written in the order entryOfLine reads them, so an export can be imported
    // again. The seed is always written, so the file carries every draw's seed.
    return draw.extra + "|+|" + draw.period + "|+|" + draw.drawTime + "|+|" + draw.numbers + "|+|" +
           std::to_string(draw.seed) + "\n";
}

// Every stored draw as an import file; nullopt and the reason when a read fails.
std::optional<std::string> exportText(const DrawStore& store, std::string& error) {
    std::string text;
    // Each read starts at after inclusively, so one more than a page is asked for and the repeated
    // period is skipped. For example, the first read from "" returns up to 1001 draws and after
    // becomes the 1001st. The next read returns that draw again plus up to 1000 new ones.
    std::string after;  // the last period written; each page starts with it again
    while (true) {
        const DrawsRead page = store.from(after, kExportPage + 1);
        if (page.failed) {
            error = page.error;
            return std::nullopt;
        }
        size_t written = 0;
        for (const StoredDraw& draw : page.value) {
            // Skips the draw already written as the previous page's last. On the first page after
            // is empty.
            if (draw.record.period == after) continue;
            text += importLine(draw.record);
            ++written;
        }
        // The loop ends when a read brings nothing new: either an empty page or one holding only
        // the period already written. An empty store gives an empty text.
        if (written == 0) return text;
        // written > 0 here, so the page is not empty and back() is valid.
        after = page.value.back().record.period;
    }
}

int runExport(const CommandLine& line, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::unique_ptr<DrawStore> store = openStore(line, error);
    if (!store) {
        err << "k3drawd export: " << error << "\n";
        return kExitBadCommandLine;
    }
    const std::optional<std::string> text = exportText(*store, error);
    if (!text) {
        err << "k3drawd export: nothing written: the database refused a read: " << error << "\n";
        return kExitBadCommandLine;
    }
    // Counts lines, since importLine ends each draw with '\n'.
    const size_t draws = static_cast<size_t>(std::count(text->begin(), text->end(), '\n'));
    // The default "-" writes to out. The count goes to err so that standard output holds only the
    // file.
    if (line.file == "-") {
        out << *text << std::flush;
    } else if (!replaceFileContent(line.file, *text)) {
        err << "k3drawd export: cannot write " << line.file << "\n";
        return kRefused;
    }
    // The summary goes to err even on success, so that it never mixes into a file written to
    // standard output.
    err << "exported " << draws << " draw(s)" << (line.file == "-" ? "" : " to " + line.file) << "\n";
    return kDone;
}

}  // namespace

bool isDrawCommand(const std::vector<std::string>& arguments) {
    // Only the first argument is looked at; any other start goes to the server's options.
    return !arguments.empty() &&
           (arguments.front() == "import" || arguments.front() == "add" || arguments.front() == "export");
}

int runDrawCommand(const std::vector<std::string>& arguments, Clock& clock, std::ostream& out,
                   std::ostream& err) {
    // Precondition: arguments is not empty, as isDrawCommand checks.
    const std::string& command = arguments.front();
    const bool isImport = command == "import";
    const bool isExport = command == "export";
    CLI::App app(isImport   ? "Stores the draws of a file, all or none."
                 : isExport ? "Writes every stored draw as an import file."
                            : "Stores one draw.",
                 "k3drawd " + command);
    CommandLine line;
    app.add_option("--db", line.db, "SQLite file or postgresql:// URL (default k3drawd.sqlite3)")
        ->type_name("PATH|URL")
        ->check(kNotEmpty);
    app.add_option("--db-password-file", line.dbPasswordFile, kDbPasswordFileHelp)
        ->type_name("PATH")
        ->check(kNotEmpty);
    // Export only reads, so it offers no --correct.
    if (!isExport) {
        app.add_flag("--correct", line.correct,
                     "a period stored with other numbers takes the new ones; the change is recorded");
    }
    if (isExport) {
        // Set before parsing, so that a missing FILE means standard output.
        line.file = "-";
        app.add_option("FILE", line.file, "the file written whole, or - for standard output (the default)");
    } else if (isImport) {
        app.add_option("FILE", line.file,
                       "extra|+|period|+|drawTime|+|numbers|+|seed a line; - for standard input")
            ->required();
    } else {
        app.add_option("PERIOD", line.period, "YYYYMMDD and the draw of the day 001 to 082")->required();
        app.add_option("NUMBERS", line.numbers, "three dice N,N,N")->required();
        app.add_option("--time", line.time, "Beijing time of the draw (default: the timetable's)")
            ->type_name("\"YYYY-MM-DD HH:MM:SS\"");
    }
    // The command name itself is dropped; the parser sees only what follows it.
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    // When readCommandLine says to stop, its output, errors and exit status are passed on and no
    // command runs.
    if (const std::optional<CommandLineStop> stop = readCommandLine(app, rest)) {
        out << stop->output;
        err << stop->error;
        return stop->exitStatus;
    }
    // Export takes no clock and no intake; it opens only the store.
    if (isExport) return runExport(line, out, err);
    return isImport ? runImport(line, clock, out, err) : runAdd(line, clock, out, err);
}

// Written by hand, so an option changed in runDrawCommand must be changed here too.
std::string drawCommandsUsage() {
    return "Operator commands (the service may be running on the same database):\n"
           "  k3drawd import [--db PATH|URL [--db-password-file PATH]] [--correct] FILE\n"
           "      stores the draws of FILE (- for standard input), one a line\n"
           "      extra|+|period|+|drawTime|+|numbers|+|seed, all or none\n"
           "  k3drawd add [--db PATH|URL [--db-password-file PATH]] PERIOD N,N,N\n"
           "      [--time \"YYYY-MM-DD HH:MM:SS\"] [--correct]\n"
           "      stores one draw\n"
           "  k3drawd export [--db PATH|URL [--db-password-file PATH]] [FILE]\n"
           "      writes every stored draw, corrections as their current numbers, as an import\n"
           "      file (FILE, or standard output)\n"
           "  --correct lets a period already stored with other numbers take the new ones; the\n"
           "  change is recorded. Empty times take the timetable's, empty seeds one derived from\n"
           "  the period.\n";
}

}  // namespace k3
