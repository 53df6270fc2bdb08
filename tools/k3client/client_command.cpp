// Each command prints its result one value a line, so scripts can read it.
#include "tools/k3client/client_command.h"

#include "platform/text.h"
#include "service/request_envelope.h"
#include "service/service_client.h"

#include <ostream>

namespace k3 {

// The help text handed to readCommandLine; it lists the same subcommands and options that
// parseClientArguments registers, so both must change together.
const char* const kClientUsage =
    "usage: k3client [--init URL] COMMAND\n"
    "commands:\n"
    "  init          the start-up data\n"
    "  newest        the fields of the latest draw\n"
    "  history N     the N latest draws, one a line\n"
    "  probe         the newest-period probe text\n"
    "  date Y-M-D    the draws of one day\n"
    "options:\n"
    "  --init URL    the init endpoint (default: the window's primary one, or K3_INIT_URL)\n"
    "  --help        this text\n"
    "  --version     the version\n";

namespace {

// Accepts only one to six decimal digits with a value above zero: "50" passes, while "", "0",
// "-3", "7a" and "1234567" fail. The six-digit cap keeps the value at most 999999, which fits the
// int32_t historyCount.
bool isCount(const std::string& text) {
    return !text.empty() && text.size() <= 6 && text.find_first_not_of("0123456789") == std::string::npos &&
           textToInt(text) > 0;
}

// CLI11 reads an empty string from the check as success and any other string as the error it
// reports.
CLI::Validator historyCount() {
    return CLI::Validator(
        [](const std::string& text) {
            return isCount(text) ? std::string() : "not a count of draws: " + text;
        },
        "", "");
}

// Rejects an explicit `--init ""` while parsing; an empty default with no --init is caught after
// parsing instead.
CLI::Validator notEmpty() {
    return CLI::Validator([](const std::string& text) { return text.empty() ? "an address is needed" : ""; },
                          "", "");
}

// Prints one "name: value" line per field, so a script can pick a field by its prefix.
void printInitInfo(const InitInfo& info, std::ostream& out) {
    out << "userurl: " << info.userurl << '\n'
        << "drawurl: " << info.drawurl << '\n'
        << "newphase: " << info.newphase << '\n'
        << "advert1: " << info.advert1 << '\n'
        << "advert2: " << info.advert2 << '\n'
        << "version: " << info.version << '\n'
        << "proupurl: " << info.proupurl << '\n';
    // Names and targets are paired by index and printing stops at the shorter list, so a name with
    // no target, or a target with no name, is not printed.
    for (size_t i = 0; i < info.linkNames.size() && i < info.linkTargets.size(); ++i) {
        out << "link: " << info.linkNames[i] << ' ' << info.linkTargets[i] << '\n';
    }
    out << "seo: " << info.seo << '\n';
}

// Each row becomes one line with its fields joined by "|+|", the separator k3replay's FILE format
// also uses between fields.
void printTable(const DrawTable& table, std::ostream& out) {
    for (const std::vector<std::string>& row : table) {
        out << joinText(row, "|+|") << '\n';
    }
}

// For the calls that set no last error: what the service (or the transport) answered.
int fail(std::ostream& err, const std::string& text) {
    // Only the reason goes to err; out stays empty, so a script reading out sees no partial
    // result.
    err << text << '\n';
    return kExitFailure;
}

}  // namespace

// The command starts with defaultInitUrl, and --init overwrites it. require_subcommand(1) makes
// CLI11 refuse both no command and two commands.
ClientArguments parseClientArguments(const std::vector<std::string>& arguments,
                                     const std::string& defaultInitUrl) {
    ClientCommand command;
    command.initUrl = defaultInitUrl;
    CLI::App app("Speaks the window's service protocol from the command line.", "k3client");
    addVersionFlag(app);
    app.add_option("--init", command.initUrl, "the init endpoint")->check(notEmpty());
    app.require_subcommand(1);
    CLI::App* init = app.add_subcommand("init", "the start-up data");
    CLI::App* newest = app.add_subcommand("newest", "the fields of the latest draw");
    CLI::App* probe = app.add_subcommand("probe", "the newest-period probe text");
    CLI::App* history = app.add_subcommand("history", "the N latest draws, one a line");
    // The count is kept as text so historyCount() sees exactly what was typed; it becomes a number
    // only after the check has passed.
    std::string count;
    history->add_option("N", count)->required()->check(historyCount());
    CLI::App* date = app.add_subcommand("date", "the draws of one day");
    date->add_option("Y-M-D", command.date)->required();
    // A stop comes back for --help, --version or a command line that fails a check; no command is
    // built then.
    if (std::optional<CommandLineStop> stop = readCommandLine(app, arguments, kClientUsage)) {
        return {std::nullopt, std::move(stop)};
    }
    // Reached when defaultInitUrl was empty and no --init was given.
    if (command.initUrl.empty()) {
        return {std::nullopt, CommandLineStop{kExitUsage, {}, "k3client: no init endpoint\n"}};
    }
    const std::pair<CLI::App*, ClientAction> actions[] = {{init, ClientAction::Init},
                                                          {newest, ClientAction::Newest},
                                                          {probe, ClientAction::Probe},
                                                          {history, ClientAction::History},
                                                          {date, ClientAction::Date}};
    // Exactly one subcommand was parsed, so exactly one entry sets action; the default Init is
    // always overwritten.
    for (const auto& [subcommand, action] : actions) {
        if (subcommand->parsed()) command.action = action;
    }
    // count is empty unless history ran; "history 20" gives 20, and every other command leaves 0.
    command.historyCount = count.empty() ? 0 : textToInt(count);
    return {command, std::nullopt};
}

int runClientCommand(const ClientCommand& command, ServiceClient& client, std::ostream& out,
                     std::ostream& err) {
    // init runs before every action, because each later call, and initInfo() in particular, uses
    // what init stored.
    if (const Result<void> started = client.init(command.initUrl, kServiceAppId); !started.ok()) {
        return fail(err, started.error());
    }
    switch (command.action) {
        case ClientAction::Init:
            printInitInfo(client.initInfo(), out);
            return 0;
        case ClientAction::Newest: {
            const Result<std::vector<std::string>> fields = client.newestDraw();
            if (!fields.ok()) {
                return fail(err, fields.error());
            }
            for (const std::string& field : fields.value()) {
                out << field << '\n';
            }
            return 0;
        }
        case ClientAction::History:
        case ClientAction::Date: {
            // History and Date differ only in the query; both answer with a DrawTable and print it
            // the same way.
            const Result<DrawTable> table = command.action == ClientAction::History
                                                ? client.selectDraw(command.historyCount)
                                                : client.selectDrawByDate(command.date);
            if (!table.ok()) {
                return fail(err, table.error());
            }
            printTable(table.value(), out);
            return 0;
        }
        case ClientAction::Probe: {
            const Result<std::string> text = client.probeNewestPeriod();
            if (!text.ok()) {
                return fail(err, text.error());
            }
            out << text.value() << '\n';
            return 0;
        }
    }
    // Reached only when action holds a value outside the listed enumerators.
    return kExitFailure;
}

}  // namespace k3
