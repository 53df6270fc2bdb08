// Message boxes as QMessageBox, titled with the product name.
#pragma once

#include <QString>

#include "platform/message_box.h"

class QWidget;

namespace k3 {

class QtMessageBoxes final : public MessageBoxes {
public:
    void setTitle(std::string_view title) override;

    void showMessage(std::string_view text) override;
    bool askOkCancel(std::string_view text) override;

private:
    QString m_title;
};

}  // namespace k3
