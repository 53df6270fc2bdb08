// The whole client as main() builds it, for the window tests that run it against a real
// k3drawd: recorded message boxes and init endpoints of the test's choosing.
#pragma once

#include "platform/clock.h"
#include "platform/message_box.h"
#include "shell/core/app_state.h"
#include "shell/core/product_profile.h"
#include "shell/window/client.h"
#include "shell/window/qt_event_pump.h"
#include "tests/support/recording_message_boxes.h"
#include "updater/process_starter.h"
#include "updater/updater_files.h"

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

namespace k3::test {

inline const std::string kProductName = "澜星吉林快三平刷独胆计划";

// The client as main() builds it, with recorded message boxes and endpoints of the test's
// choosing.
class ClientUnderTest {
public:
    // betPlanName makes the client one of a product of the family sold by bet count.
    ClientUnderTest(const QString& folder, const std::string& primaryUrl, const std::string& fallbackUrl,
                    const std::string& betPlanName = {})
        : m_platform{m_clock,
                     m_messages,
                     m_events,
                     m_files,
                     m_processes,
                     {},
                     folder.toStdString(),
                     InitEndpoints{primaryUrl, fallbackUrl}} {
        m_state = std::make_unique<AppState>(m_platform);
        m_state->setProductProfile(betPlanName.empty()
                                       ? thisBuildProfile(m_messages)
                                       : makeProductProfile(kProductName, kProductName, 2113, betPlanName,
                                                            "1.41", "", false, m_messages));
        m_client = std::make_unique<Client>(*m_state);
    }

    bool start() { return m_client->onMainWindowCreated(); }

    AppState& state() { return *m_state; }
    MainWindow& window() { return m_client->window(); }
    Client& client() { return *m_client; }
    const std::vector<std::string>& messages() const { return m_messages.messages(); }

    QLabel* label(const char* name) { return window().findChild<QLabel*>(QString::fromUtf8(name)); }
    QPushButton* button(const char* name) {
        return window().findChild<QPushButton*>(QString::fromUtf8(name));
    }
    QString topPeriod() { return window().historyList()->topLevelItem(0)->text(0); }

private:
    SystemClock m_clock;
    RecordingMessageBoxes m_messages;
    QtEventPump m_events;
    DiskUpdaterFiles m_files;
    SystemProcessStarter m_processes;
    AppPlatform m_platform;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<Client> m_client;
};

}  // namespace k3::test
