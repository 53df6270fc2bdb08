// Resident memory of the running process and of the processes it started (the HTML view's
// renderer and helpers), for the benchmarks' memory figures.
#pragma once

#include "platform/text.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace k3::bench {

namespace detail {

// The value of one "Name:" line of /proc/<pid>/<file>; 0 when missing.
inline long procValue(const std::string& pid, const std::string& file, const std::string& name) {
    std::ifstream status("/proc/" + pid + "/" + file);
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size()));
    }
    return 0;
}

inline long statusValue(const std::string& pid, const std::string& name) {
    return procValue(pid, "status", name);
}

inline std::string processName(const std::string& pid) {
    std::ifstream name("/proc/" + pid + "/comm");
    std::string text;
    std::getline(name, text);
    return text;
}

// The draw service the benchmark starts is not part of the client's memory. figure reads one
// process's kilobytes.
template <typename Figure>
long descendantsKilobytes(long parent, Figure figure) {
    long total = 0;
    DIR* processes = opendir("/proc");
    if (!processes) return 0;
    while (const dirent* entry = readdir(processes)) {
        const std::string pid = entry->d_name;
        if (!k3::isDecimalDigits(pid)) continue;
        if (statusValue(pid, "PPid:") == parent && processName(pid) != "k3drawd")
            total += figure(pid) + descendantsKilobytes(std::stol(pid), figure);
    }
    closedir(processes);
    return total;
}

inline long residentKilobytes(const std::string& pid) { return statusValue(pid, "VmRSS:"); }

// The process's share of what it holds: each page shared with others counted by the number of
// processes that hold it, so that the figures of a program and its helpers, which map the same
// engine library, add up to what they take together.
inline long proportionalKilobytes(const std::string& pid) { return procValue(pid, "smaps_rollup", "Pss:"); }

}  // namespace detail

// VmRSS of this process in MiB.
inline double residentMegabytes() {
    return static_cast<double>(detail::statusValue("self", "VmRSS:")) / 1024.0;
}

// VmRSS of every process below this one in MiB, the draw service left out.
inline double childrenResidentMegabytes() {
    return static_cast<double>(detail::descendantsKilobytes(getpid(), detail::residentKilobytes)) / 1024.0;
}

// VmRSS of another process in MiB, read from outside it.
inline double processResidentMegabytes(pid_t pid) {
    return static_cast<double>(detail::statusValue(std::to_string(pid), "VmRSS:")) / 1024.0;
}

// VmRSS of every process below another one in MiB, the draw service left out.
inline double descendantsResidentMegabytes(pid_t pid) {
    return static_cast<double>(detail::descendantsKilobytes(pid, detail::residentKilobytes)) / 1024.0;
}

// Proportional set size (see proportionalKilobytes) of another process in MiB.
inline double processProportionalMegabytes(pid_t pid) {
    return static_cast<double>(detail::proportionalKilobytes(std::to_string(pid))) / 1024.0;
}

// Proportional set size of every process below another one in MiB, the draw service left out.
inline double descendantsProportionalMegabytes(pid_t pid) {
    return static_cast<double>(detail::descendantsKilobytes(pid, detail::proportionalKilobytes)) / 1024.0;
}

}  // namespace k3::bench
