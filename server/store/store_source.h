// The source of draws ("random" or "feed") a database is recorded for when a service first opens
// it, so that a service of the other source never writes into it: random draws among official
// results would be served as official.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace k3 {

// Why a service of the wanted source may not use a database recorded for another (shown is the
// database's location without a password); nullopt when it may.
std::optional<std::string> sourceRefusal(std::string_view shown, std::string_view recorded,
                                         std::string_view wanted);

}  // namespace k3
