// The current folder of one window test: the window keeps its settings in the folder it was
// started from, so each test starts in a fresh one. The previous current folder comes back and
// the scratch folder goes with everything in it when the object does.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace k3::test {

class ScratchCurrentFolder {
public:
    ScratchCurrentFolder() : m_previous(QDir::currentPath()) {
        if (m_folder.isValid()) {
            QDir::setCurrent(m_folder.path());
        }
    }
    ~ScratchCurrentFolder() { QDir::setCurrent(m_previous); }
    ScratchCurrentFolder(const ScratchCurrentFolder&) = delete;
    ScratchCurrentFolder& operator=(const ScratchCurrentFolder&) = delete;

    bool isValid() const { return m_folder.isValid(); }
    QString path() const { return m_folder.path(); }

private:
    QString m_previous;
    QTemporaryDir m_folder;
};

}  // namespace k3::test
