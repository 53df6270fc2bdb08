/*
 * Parses a program's arguments with CLI11. When the program should not run on, it turns help,
 * version or a parse error into a CommandLineStop, and finish prints that stop and gives the
 * status for main to return.
 */
#include "cli/command_line.h"

#include "k3/version.h"

#include <algorithm>
#include <iostream>

namespace k3 {

void addVersionFlag(CLI::App& app) {
    app.set_version_flag("--version", app.get_name() + " " + std::string(kVersion));
}

std::optional<CommandLineStop> readCommandLine(CLI::App& app, const std::vector<std::string>& arguments,
                                               std::string_view usage) {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return CommandLineStop{0, usage.empty() ? app.help() : std::string(usage), {}};
    } catch (const CLI::CallForVersion& version) {
        return CommandLineStop{0, std::string(version.what()) + "\n", {}};
    } catch (const CLI::ParseError& error) {
        const std::string& name = app.get_name();
        // A parse error leaves output empty. It puts the reason and the hint on standard error,
        // such as "prog: <reason>" followed by "Try 'prog --help'.".
        return CommandLineStop{
            kExitBadCommandLine, {}, name + ": " + error.what() + "\nTry '" + name + " --help'.\n"};
    }
    return std::nullopt;
}

int finish(const CommandLineStop& stop) {
    // Standard output is flushed before the error text is written, so the usage or version is out
    // before main returns.
    std::cout << stop.output << std::flush;
    std::cerr << stop.error;
    return stop.exitStatus;
}

}  // namespace k3
