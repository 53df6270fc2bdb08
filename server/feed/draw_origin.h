// Where the service's draws come from.
#pragma once

#include <string_view>

namespace k3 {

enum class DrawOrigin {
    Random,  // made up on the schedule: the demonstration
    Feed,    // the official results, put in by an operator
};

// The name --source takes and the database records.
inline std::string_view originName(DrawOrigin origin) {
    return origin == DrawOrigin::Feed ? "feed" : "random";
}

}  // namespace k3
