// k3drawd's commands for an operator, beside serving: "import" puts a file of draws into the
// database, "add" one draw. They write through the same intake as the admin endpoint and may
// run while the service runs on the same database.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace k3 {

class Clock;

// Whether the arguments start with a command name.
bool isDrawCommand(const std::vector<std::string>& arguments);

// Runs the command; its exit status: 0 done, 1 refused (nothing stored), 2 a wrong command line
// or a database that cannot be opened. Results go to out, refusals to err.
int runDrawCommand(const std::vector<std::string>& arguments, Clock& clock, std::ostream& out,
                   std::ostream& err);

std::string drawCommandsUsage();

}  // namespace k3
