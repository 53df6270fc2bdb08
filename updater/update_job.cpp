// Download, check, replace, restart.
#include "updater/update_job.h"

#include "platform/replacing_file.h"

namespace k3 {

namespace {

// A program file that has gone meanwhile comes back runnable.
constexpr mode_t newProgramMode = 0755;

}  // namespace

UpdateJob::UpdateJob(UpdaterArguments arguments, std::string directory, ProgramExitWait& oldProgram,
                     ProcessStarter& processes)
    : m_arguments(std::move(arguments)),
      m_programPath(directory + "/" + m_arguments.programFile),
      m_oldProgram(oldProgram),
      m_processes(processes) {}

Result<void> UpdateJob::run(const DownloadProgress& progress, const std::atomic<bool>& cancel) {
    // From UTF-8 as such: a plain string would be read in the system's code page on Windows.
    ReplacingFile replacement(std::filesystem::path(std::u8string(m_programPath.begin(), m_programPath.end())),
                              newProgramMode);
    // A directory that takes no new file cannot take the replaced program either: say so
    // before spending the download.
    if (!replacement.isOpen()) {
        return Failure{replaceFailedMessage};
    }
    const Result<int64_t> download =
        downloadToFile(m_arguments.downloadUrl, replacement.descriptor(), progress, cancel);
    if (!download.ok()) {
        return Failure{downloadFailedPrefix + download.error()};
    }
    m_oldProgram.waitForExit();
    if (!replacement.commit()) {
        return Failure{replaceFailedMessage};
    }
    if (!m_processes.startDetached(m_programPath, {})) {
        return Failure{"新版本已安装，但无法启动：" + m_programPath};
    }
    return {};
}

}  // namespace k3
