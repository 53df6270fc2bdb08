// The message names both sources and the way out, since the operator meets it at a start.
#include "server/store/store_source.h"

namespace k3 {

std::optional<std::string> sourceRefusal(std::string_view shown, std::string_view recorded,
                                         std::string_view wanted) {
    if (recorded == wanted) {
        return std::nullopt;
    }
    return "the database " + std::string(shown) + " holds the draws of --source " + std::string(recorded) +
           "; this service was started with --source " + std::string(wanted) + " (start it with --source " +
           std::string(recorded) + ", or give it a database of its own)";
}

}  // namespace k3
