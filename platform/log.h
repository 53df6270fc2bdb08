// The one way a program of ours writes to its log (standard error): a level and a message, one
// line each. Which levels are written is decided once, at start, for the whole process. Under
// systemd, whose journal reads standard error, each line starts with its syslog priority
// ("<3>" for an error ... "<7>" for debugging), which the journal takes as the line's level.
#pragma once

#include <optional>
#include <string_view>

namespace k3 {

enum class LogLevel {
    Error,    // the program cannot do what it was asked
    Warning,  // something went wrong and was survived
    Notice,   // worth an operator's eye though nothing is wrong
    Info,     // one line per ordinary event (a new draw)
    Debug,    // what only someone chasing a fault wants
};

// The level of a name: "error", "warning", "notice", "info" or "debug".
std::optional<LogLevel> logLevelNamed(std::string_view name);

// Lines are written as "<program>: <message>" from now on.
void setLogProgram(std::string_view program);
// Lines of a level less urgent than threshold are left out (default: every level).
void setLogThreshold(LogLevel threshold);
bool logs(LogLevel level);

// Whether lines start with their syslog priority. Decided at start by whether standard error
// is the journal's stream (systemd names it in JOURNAL_STREAM); tests set it.
void setLogPriorityPrefixes(bool prefixed);
bool standardErrorIsJournal();

// Writes one whole line; safe from several threads at once. A message of several lines (an
// exception's text) is written as one, its line breaks (\n, \r) as spaces.
void logLine(LogLevel level, std::string_view message);

}  // namespace k3
