// Where the service and the operator's commands find the database: --db, and for a PostgreSQL
// URL the password of --db-password-file (a systemd credential), which is put into the URL in
// memory only, so that it never stands on a command line.
#pragma once

#include <optional>
#include <string>

namespace k3 {

inline constexpr const char* kDbPasswordFileHelp =
    "file holding the PostgreSQL database's password (e.g. a systemd credential, "
    "$CREDENTIALS_DIRECTORY/db-password); it replaces one in the URL";

// db itself without a password file; else the URL with the file's password. nullopt and a
// message when the file cannot be read, db is no PostgreSQL URL for a password file, or db is
// a libpq key=value string (which would otherwise be taken as a SQLite file name).
std::optional<std::string> databaseLocation(const std::string& db, const std::string& passwordFile,
                                            std::string& error);

}  // namespace k3
