// One way for every program to read its command line: CLI11 with --help and --version, and the
// same answer to a wrong one (the reason, a hint to --help, exit status 2).
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k3 {

inline constexpr int kExitBadCommandLine = 2;

// What the program prints and returns instead of running.
struct CommandLineStop {
    int exitStatus = 0;  // 0 for --help and --version, kExitBadCommandLine otherwise
    std::string output;  // for standard output: the usage or the version
    std::string error;   // for standard error: "<program>: <reason>" and the hint
};

// Adds --version, answered with the program's name and the project's version.
void addVersionFlag(CLI::App& app);

// Reads the arguments after the program name. Nothing when the program goes on; otherwise what
// to print: usage (CLI11's own text when usage is empty) for --help, the version, or the error.
std::optional<CommandLineStop> readCommandLine(CLI::App& app, const std::vector<std::string>& arguments,
                                               std::string_view usage = {});

// The arguments after the program name, in UTF-8 (on Windows from the wide command line, whatever
// the system's code page; standard output then takes UTF-8 as well).
std::vector<std::string> argumentsOf(int argc, char** argv);

// Prints the stop's texts to standard output and standard error; its exit status.
int finish(const CommandLineStop& stop);

}  // namespace k3
