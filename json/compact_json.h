// Compact JSON text of a value, the one form every JSON text of the program is written in: the
// handle library's texts and the service's replies alike. A plain nlohmann value takes no lock,
// so a service writes its replies on every thread at once.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace k3 {

// No spaces, UTF-8 kept as it is; texts that are not UTF-8 (they can only come from a caller)
// are written with replacement characters instead of failing.
inline std::string compactJson(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace k3
