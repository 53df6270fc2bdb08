// A secret kept in a file of its own (a database password, an admin token), as systemd hands
// credentials to a service: read whole, and its permissions checked, since a secret that other
// users may read is no secret.
#pragma once

#include "platform/result.h"

#include <string>
#include <string_view>

namespace k3 {

// The file's text without surrounding blanks and line breaks; a failure naming what it holds and
// the path (never its content) when it cannot be read or holds nothing else. Warns in the log
// when its group or other users may read it.
Result<std::string> readSecretFile(const std::string& path, std::string_view what);

}  // namespace k3
