// Message boxes for tests: every message and question recorded, questions answered with a preset
// answer.
#pragma once

#include "platform/message_box.h"

#include <string>
#include <string_view>
#include <vector>

namespace k3::test {

class RecordingMessageBoxes final : public MessageBoxes {
public:
    explicit RecordingMessageBoxes(bool answer = true) : m_answer(answer) {}

    void setTitle(std::string_view title) override { m_title = title; }
    void showMessage(std::string_view text) override {
        m_messages.emplace_back(text);
        m_messageTitles.push_back(m_title);
    }
    bool askOkCancel(std::string_view text) override {
        m_questions.emplace_back(text);
        return m_answer;
    }

    void setAnswer(bool answer) { m_answer = answer; }
    const std::vector<std::string>& messages() const { return m_messages; }
    // The title each message was shown with.
    const std::vector<std::string>& messageTitles() const { return m_messageTitles; }
    const std::vector<std::string>& questions() const { return m_questions; }

private:
    bool m_answer;
    std::string m_title;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_messageTitles;
    std::vector<std::string> m_questions;
};

}  // namespace k3::test
