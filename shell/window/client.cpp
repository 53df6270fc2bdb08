// The main window's creation handler and the handlers of its buttons.
#include "shell/window/client.h"

#include "platform/text.h"
#include "shell/core/startup_facade.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSlider>

#include <string>

namespace k3 {

// Members start in the order they are declared, which this list follows. The splash therefore goes
// up before the main window is built, and m_view, m_planBox and m_statistics reach the window only
// after m_window holds it.
Client::Client(AppState& state)
    : m_state(state),
      m_splashShownFirst(m_splash.show(kConnectingMessage)),
      m_window(std::make_unique<MainWindow>(QString::fromStdString(state.profile().productName))),
      m_view(*m_window, state.platform().messages),
      m_planBox(*m_window->planBox(), state.platform().events),
      m_statistics(std::make_unique<StatisticsCompanion>(state, *m_window)) {
    // The state gets its views before any handler is connected, so every handler can already write
    // to the window.
    m_state.attachWindow(WindowParts{m_view, m_planBox, m_splash});
    connect(m_window.get(), &MainWindow::copyPlanClicked, this, &Client::onCopyPlan);
    connect(m_window.get(), &MainWindow::confirmBetCountClicked, this, &Client::onConfirmBetCount);
    connect(m_window.get(), &MainWindow::switchFormulaPeriodsClicked, this,
            &Client::onSwitchFormulaPeriods);
    connect(m_window.get(), &MainWindow::clearPlanClicked, this, &Client::onClearPlan);
    connect(m_window.get(), &MainWindow::closed, this, &Client::onClose);
    connect(m_window.get(), &MainWindow::countdownTicked, this,
            [this] { m_state.drawCycle().onCountdownTick(); });
    connect(m_window.get(), &MainWindow::statisticsClicked, m_statistics.get(),
            &StatisticsCompanion::showStatistics);
    // The listener captures this; the destructor clears it again.
    m_state.drawCycle().setNewDrawListener([this](const DrawRecord& draw) { m_statistics->onNewDraw(draw); });
}

// The draw cycle outlives the window; it must not call into what is gone.
Client::~Client() { m_state.drawCycle().setNewDrawListener({}); }

bool Client::onMainWindowCreated() {
    SettingsFile& settings = m_state.settings();
    // The settings are prepared before anything is read from them, starting with the stored
    // formula periods just below.
    settings.prepareSettings();
    QComboBox* periods = m_window->formulaPeriodsBox();
    const int32_t storedPeriods = storedFormulaPeriods(m_state, periods->count());
    // The periods are counted from 1 and the box's items from 0: a stored 2 selects index 1, the
    // item "2".
    periods->setCurrentIndex(storedPeriods - 1);
    m_view.clearHistoryRows();
    // The count is read back from the box rather than taken from storedPeriods, so the state holds
    // what the box actually shows.
    m_state.formulaPeriods = periods->currentIndex() + 1;
    m_splash.show(kConnectingMessage);

    const QString productName = QString::fromStdString(m_state.profile().productName);
    m_window->setWindowTitle(productName);
    m_window->setTitleText(productName);
    StartupFacade startup(m_state);
    // On a failed start-up only the splash is closed and false returned; the main window is never
    // shown.
    if (!startup.prepare(m_planBox) || !startup.start()) {
        m_splash.close();
        return false;
    }
    m_state.presenter().pauseTimers(false);
    m_state.windowReady = true;
    m_window->setPageReady(true);
    m_splash.close();
    // The bet layout is applied before show(), so the window first appears at its final height.
    applyBetLayout();
    m_window->show();
    m_window->activateWindow();
    m_statistics->start();
    return true;
}

void Client::applyBetLayout() {
    const ProductProfile& profile = m_state.profile();
    // A product with an empty bet prefix keeps the plain layout and gets no regenerated plan.
    if (profile.betPrefix.empty()) return;
    m_window->applyBetLayout(profile.betMin, profile.betMax);
    // The slider's middle is the default when nothing is stored: betMin 10 and betMax 50 give 30.
    const std::string middle = formatDouble(profile.betMin + (profile.betMax - profile.betMin) / 2.0);
    QSlider* slider = m_window->betSlider();
    slider->setValue(textToInt(m_state.settings().readSetting(kBetCountKey, middle)));
    // The plan is regenerated from the slider's value, which the slider has already kept within
    // its range.
    m_state.planController().regenerate(slider->value());
}

void Client::onCopyPlan() {
    // The whole text of the box is copied, whatever is selected.
    m_clipboard.setText(m_window->planBox()->toPlainText().toStdString());
    m_window->showCopyBalloon(
        QString::fromUtf8(kCopiedMessage.data(), static_cast<qsizetype>(kCopiedMessage.size())));
}

void Client::onConfirmBetCount() { confirmBetCount(m_state); }

void Client::onSwitchFormulaPeriods() { switchFormulaPeriods(m_state); }

void Client::onClearPlan() { clearPlan(m_state); }

void Client::onClose() {
    // The state stops first, then the statistics close, and only then is the loop told to end.
    stopForClose(m_state);
    m_statistics->close();
    emit closed();
}

}  // namespace k3
