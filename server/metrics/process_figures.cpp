// Names as Prometheus' own clients use them (process_resident_memory_bytes, ...), so that the
// usual dashboards read them.
#include "server/metrics/process_figures.h"

#include "server/metrics/metric_family.h"

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace k3 {
namespace {

// The fields of /proc/self/stat after the command's name (which may hold spaces), from field 3.
std::vector<std::string> statFields() {
    // A file that cannot be opened gives empty text, so no ')' is found and no fields come back.
    std::ifstream file("/proc/self/stat");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The last ')' closes the name, since the name may hold ')' itself. What follows splits into
    // fields on whitespace.
    const size_t close = text.rfind(')');
    std::istringstream rest(close == std::string::npos ? "" : text.substr(close + 1));
    return {std::istream_iterator<std::string>(rest), std::istream_iterator<std::string>()};
}

// The machine's boot time in seconds since the epoch.
double bootTime() {
    std::ifstream file("/proc/stat");
    std::string name;
    double value = 0;
    while (file >> name) {
        // Takes the number after btime. Any other line is skipped to its end, and no btime at all
        // gives 0.
        if (name == "btime" && file >> value) return value;
        file.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}

double openFiles() {
    std::error_code error;
    double count = 0;
    // An error opening or stepping through the directory stops the count at what was seen so far.
    // The count includes the descriptor the listing itself holds open.
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

double fieldOf(const std::vector<std::string>& fields, size_t statField) {
    // Example: field 14 (utime) is index 11. A field past the end reads 0, and stod throws on a
    // word that is not a number.
    const size_t index = statField - 3;  // fields start at the state, field 3
    return index < fields.size() ? std::stod(fields[index]) : 0;
}

}  // namespace

std::vector<prometheus::MetricFamily> processFigures() {
    const std::vector<std::string> stat = statFields();
    // Fields 14, 15 and 22 (start, since boot) are in clock ticks: at 100 ticks a second, 250
    // ticks is 2.5 seconds.
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    // Field 24, the resident set, counts pages. Field 23, the virtual size, is already in bytes.
    const double pageSize = static_cast<double>(sysconf(_SC_PAGESIZE));
    rlimit files{};
    // If getrlimit fails, files stays zeroed and process_max_fds reports 0.
    getrlimit(RLIMIT_NOFILE, &files);
    return {
        counterFamily("process_cpu_seconds_total", "User and system CPU time spent, in seconds.",
                      (fieldOf(stat, 14) + fieldOf(stat, 15)) / ticks),
        gaugeFamily("process_resident_memory_bytes", "Resident memory size in bytes.", fieldOf(stat, 24) * pageSize),
        gaugeFamily("process_virtual_memory_bytes", "Virtual memory size in bytes.", fieldOf(stat, 23)),
        gaugeFamily("process_open_fds", "Open file descriptors.", openFiles()),
        gaugeFamily("process_max_fds", "The most file descriptors the process may open.",
                    static_cast<double>(files.rlim_cur)),
        gaugeFamily("process_threads", "Threads of the process.", fieldOf(stat, 20)),
        gaugeFamily("process_start_time_seconds", "Start time of the process since the epoch, in seconds.",
                    bootTime() + fieldOf(stat, 22) / ticks),
    };
}

}  // namespace k3
