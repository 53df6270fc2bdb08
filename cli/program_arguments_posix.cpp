// The arguments as the C library hands them over: UTF-8 on the systems the programs run on.
#include "cli/command_line.h"

namespace k3 {

std::vector<std::string> argumentsOf(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

}  // namespace k3
