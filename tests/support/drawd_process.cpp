/*
 * Runs k3drawd as a child process and learns its ports from what it prints. start() builds the
 * command line, then reads output until the listening line (and the admin line, when an admin
 * token file is given) is complete. It then stores the ports. stop() ends the child, keeps its
 * output and drops it. restart() then runs start() again with the port the first run reported, so
 * the second run listens on the same port.
 */
#include "tests/support/drawd_process.h"

#include "tests/support/child_process.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace k3::test {
namespace {

constexpr std::string_view kLoopbackUrl = "http://127.0.0.1:";
// k3drawd's first line: "k3drawd listening on http://127.0.0.1:PORT/ (newest period ...)".
constexpr std::string_view kListening = "listening on http://127.0.0.1:";

// With an admin token its second line: "k3drawd admin endpoints on http://127.0.0.1:PORT/admin/".
constexpr std::string_view kAdminListening = "admin endpoints on http://127.0.0.1:";

// The port named after marker once the line has come up to the slash after the port.
std::optional<int> reportedPort(const std::string& output, std::string_view marker = kListening) {
    // Only the first occurrence of marker counts. The port is the text between the marker and the
    // next slash, so "...127.0.0.1:4567/" gives 4567. A line cut off before its slash, or an empty
    // port, gives nullopt, so the reading goes on.
    const std::size_t start = output.find(marker);
    if (start == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t digits = start + marker.size();
    const std::size_t slash = output.find('/', digits);
    if (slash == std::string::npos || slash == digits) {
        return std::nullopt;
    }
    return std::stoi(output.substr(digits, slash - digits));
}

}  // namespace

DrawdProcess::DrawdProcess(std::vector<std::string> arguments, DrawdStart start)
    : m_arguments(std::move(arguments)), m_timeZone(std::move(start.timeZone)), m_port(start.port) {
    this->start();
}

DrawdProcess::~DrawdProcess() { stop(); }

std::string DrawdProcess::url() const {
    return m_port > 0 ? std::string(kLoopbackUrl) + std::to_string(m_port) : std::string();
}

std::string DrawdProcess::initUrl() const { return m_port > 0 ? url() + "/" : std::string(); }

std::string DrawdProcess::adminUrl() const {
    return m_adminPort > 0 ? std::string(kLoopbackUrl) + std::to_string(m_adminPort) : std::string();
}

bool DrawdProcess::start() {
    // m_port is 0 on the first start, so the system picks a port. After a start it holds the
    // reported port, which makes a restart listen there again.
    std::vector<std::string> command{"--listen", "127.0.0.1:" + std::to_string(m_port), "--quiet"};
    const bool hasAdmin =
        std::find(m_arguments.begin(), m_arguments.end(), "--admin-token-file") != m_arguments.end();
    if (hasAdmin) {
        // The admin endpoints always get a port of their own picked by the system, restarts
        // included.
        command.insert(command.end(), {"--admin-listen", "127.0.0.1:0"});
    }
    // The caller's arguments come after the fixed ones.
    command.insert(command.end(), m_arguments.begin(), m_arguments.end());
    ProgramStart start;
    if (!m_timeZone.empty()) {
        start.environment.push_back("TZ=" + m_timeZone);
    }
    m_process = std::make_unique<ChildProcess>(K3_DRAWD_PATH, command, start);
    const std::string& output = m_process->output();
    // The check reads the output again each time readUntil calls it. With an admin token, both
    // lines must be complete before reading stops.
    const auto reported = [&output, hasAdmin] {
        return reportedPort(output).has_value() && (!hasAdmin || reportedPort(output, kAdminListening).has_value());
    };
    if (!m_process->readUntil(reported)) {
        m_error = "k3drawd did not report its address: " + output + m_process->errors();
        // A child that never reported its address is killed outright. stop() also drops m_process,
        // so isRunning() turns false while error() keeps the reason.
        stop(SIGKILL);
        return false;
    }
    m_port = *reportedPort(output);
    m_adminPort = hasAdmin ? *reportedPort(output, kAdminListening) : 0;
    m_error.clear();
    return true;
}

bool DrawdProcess::isRunning() const { return m_process != nullptr; }

int DrawdProcess::pid() const { return m_process ? static_cast<int>(m_process->pid()) : -1; }

// Starts only once the previous run has been stopped. While the child runs it returns false and
// leaves the child alone.
bool DrawdProcess::restart() { return !isRunning() && start(); }

int DrawdProcess::stop(int signal) {
    if (!m_process) {
        return -1;
    }
    const int status = m_process->stop(signal);
    // The output is read after the child's stop(), and kept before the process object goes.
    m_lastRunOutput = m_process->output() + m_process->errors();
    m_process.reset();
    return status;
}

}  // namespace k3::test
