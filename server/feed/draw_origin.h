// Where the service's draws come from.
#pragma once

namespace k3 {

enum class DrawOrigin {
    Random,  // made up on the schedule: the demonstration
    Feed,    // the official results, put in by an operator
};

}  // namespace k3
