// The open-files limit decides how many connections the service can hold: each one is a file.
#pragma once

#include <cstddef>

namespace k3 {

// Raises the process's open-files limit to its hard limit; the limit now in force.
size_t raiseOpenFilesLimit();

// How many connections fit in openFiles beside the service's own files, at most wanted.
size_t connectionsWithin(size_t openFiles, size_t wanted);

}  // namespace k3
