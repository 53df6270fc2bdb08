// The password in a PostgreSQL connection text: added to a URL in memory from a file (so that it
// never stands on a command line) and left out of every message and log line.
#pragma once

#include <string>
#include <string_view>

namespace k3 {

// The URL with the password as its percent-encoded password parameter, which libpq takes over
// one written into the URL.
std::string withPassword(std::string_view url, std::string_view password);

// The connection text for messages: every form libpq reads a password from shown without it. A
// URL's user:password@ loses ":password" (up to the last '@', so that a password with a raw '@',
// '/', '?' or '#' goes whole), a password parameter of its query (its name percent-encoded or
// not) and the password of a key=value connection string (quoted or not) show "***". Anything
// else is left as it is.
std::string withoutPassword(std::string_view connection);

// A message about the connection (libpq's, which may quote the whole URL, one of its parts or
// a password with a bad percent-escape) with every password of the connection text left out:
// the text itself shown as withoutPassword shows it, and each password, as written, decoded or
// unquoted, replaced wherever it stands. Every message about a database goes through this.
std::string redacted(std::string_view message, std::string_view connection);

}  // namespace k3
