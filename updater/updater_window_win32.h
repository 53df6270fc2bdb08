// The updater's small window on Windows: what it is doing, the address it downloads from and a
// progress bar. The update job runs on a worker thread; the window's thread hears of its
// progress and its end through posted messages.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "updater/update_job.h"

namespace k3 {

class UpdaterWindow final {
public:
    UpdaterWindow(UpdateJob& job, std::string downloadUrl);
    ~UpdaterWindow();
    UpdaterWindow(const UpdaterWindow&) = delete;
    UpdaterWindow& operator=(const UpdaterWindow&) = delete;

    // Shows the window, runs the job and the window's messages until the job has ended or the
    // window was closed. onFailure is called on the window's thread, with the window still on the
    // screen, when the job failed. True when the update succeeded.
    bool run(const std::function<void(HWND window, const std::string& message)>& onFailure);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();

    UpdateJob& m_job;
    std::string m_downloadUrl;
    std::function<void(HWND, const std::string&)> m_onFailure;
    HWND m_window = nullptr;
    HWND m_progress = nullptr;
    HFONT m_font = nullptr;
    Result<void> m_report;  // the worker's, read once it has been joined
    bool m_finished = false;
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
};

}  // namespace k3
