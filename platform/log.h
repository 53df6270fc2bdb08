// The one way a program of ours writes to its log (standard error): a level and a message, one
// line each. Which levels are written is decided once, at start, for the whole process.
#pragma once

#include <string_view>

namespace k3 {

enum class LogLevel {
    Error,    // the program cannot do what it was asked
    Warning,  // something went wrong and was survived
    Notice,   // worth an operator's eye though nothing is wrong
    Info,     // one line per ordinary event (a new draw)
};

// Lines are written as "<program>: <message>" from now on.
void setLogProgram(std::string_view program);
// Lines of a level less urgent than threshold are left out (default: every level).
void setLogThreshold(LogLevel threshold);
bool logs(LogLevel level);

// Writes one whole line; safe from several threads at once.
void logLine(LogLevel level, std::string_view message);

}  // namespace k3
