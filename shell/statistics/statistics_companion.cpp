// The statistics window reads the program's state only on the window thread; the one thing that
// runs elsewhere, the fetch of a longer history, works on its own copy of the service client.
#include "shell/statistics/statistics_companion.h"

#include "shell/core/app_state.h"
#include "shell/core/notice_settings.h"

namespace k3 {

StatisticsCompanion::StatisticsCompanion(AppState& state, QWidget& mainWindow)
    : m_state(state), m_mainWindow(mainWindow) {
    connect(&m_tray, &TrayNotices::statisticsRequested, this, &StatisticsCompanion::showStatistics);
    connect(&m_tray, &TrayNotices::mainWindowRequested, this, [this] {
        m_mainWindow.showNormal();
        m_mainWindow.activateWindow();
    });
}

StatisticsCompanion::~StatisticsCompanion() = default;

void StatisticsCompanion::start() {
    m_tray.setNewestDraw(m_state.currentDraw.last);
    m_tray.show();
}

void StatisticsCompanion::showStatistics() {
    if (!m_window) {
        m_window = std::make_unique<StatisticsWindow>(*this);
        m_window->setNoticeSwitches(readNoticeSwitches(m_state.settings()));
        connect(m_window.get(), &StatisticsWindow::noticeSwitchesChanged, this,
                &StatisticsCompanion::saveSwitches);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->refresh();
}

void StatisticsCompanion::onNewDraw(const DrawRecord& draw) {
    m_tray.setNewestDraw(draw);
    PlanRecord plan;
    m_state.planManager().copyPlan(m_state.planController().planName(), plan);
    const std::string label = m_state.planManager().periodLabel(draw.period, 0);
    m_tray.notify(drawNotices(draw, plan, label, readNoticeSwitches(m_state.settings())));
    if (m_window) m_window->onNewDraw(draw);
}

void StatisticsCompanion::close() {
    if (m_window) m_window->close();
    m_tray.hide();
}

StatisticsInputs StatisticsCompanion::inputs() const {
    StatisticsInputs inputs;
    const DrawHistory& history = m_state.drawHistory;
    for (std::size_t position = 1; position <= history.size(); ++position) {
        const DrawRecord& draw = history.at(position);
        // Empty records only fill the history up to its size; they are no draws.
        if (draw.period.empty()) continue;
        inputs.draws.push_back(draw);
    }
    const std::string& planName = m_state.planController().planName();
    m_state.planManager().copyPlan(planName, inputs.boxPlan);
    inputs.spec = planName;
    inputs.periods = m_state.formulaPeriods;
    return inputs;
}

DrawFetcher StatisticsCompanion::fetcher() const {
    // A copy made here on the window thread; the worker owns it and shares no state with the
    // main window's client.
    return [client = m_state.serviceClient()](int32_t count, std::vector<DrawRecord>& draws, std::string& error,
                                              const std::atomic<bool>& abort) mutable {
        client.setTransferControl(TransferControl{nullptr, &abort});
        DrawTable table;
        if (!client.selectDraw(count, table)) {
            error = client.lastError();
            return false;
        }
        // The service's rows are read into records here, once; the statistics see only records.
        draws.clear();
        draws.reserve(table.size());
        for (const std::vector<std::string>& row : table) draws.push_back(fromTableRow(row));
        return true;
    };
}

void StatisticsCompanion::saveSwitches(bool newDraw, bool planSettled) {
    writeNoticeSwitches(m_state.settings(), {newDraw, planSettled});
}

}  // namespace k3
