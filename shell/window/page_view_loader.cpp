// Finding and loading the HTML view's library.
#include "shell/window/page_view_loader.h"

#include "platform/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <dlfcn.h>

#include <string>

namespace k3 {

namespace {

const QString kLibraryName = QStringLiteral("libk3_page_view.so");

struct PageViewEntries {
    PageViewVersionFunction* version = nullptr;
    CreatePageViewFunction* create = nullptr;

    bool found() const { return version && create; }
};

PageViewEntries entriesInProcess() {
    return {reinterpret_cast<PageViewVersionFunction*>(dlsym(RTLD_DEFAULT, kPageViewVersionSymbol)),
            reinterpret_cast<CreatePageViewFunction*>(dlsym(RTLD_DEFAULT, kCreatePageViewSymbol))};
}

QStringList libraryCandidates() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    return {programFolder + u'/' + kLibraryName,
            QDir::cleanPath(programFolder + QStringLiteral("/" K3_PAGE_VIEW_FROM_BIN "/") + kLibraryName)};
}

// The entries of the first candidate that loads; the reasons of those that did not.
PageViewEntries entriesFromLibrary(QStringList& reasons) {
    for (const QString& candidate : libraryCandidates()) {
        if (!QFileInfo::exists(candidate)) {
            reasons += QStringLiteral("no ") + candidate;
            continue;
        }
        // Never unloaded: the view and the engine live as long as the program.
        QLibrary library(candidate);
        if (!library.load()) {
            reasons += library.errorString();
            continue;
        }
        return {reinterpret_cast<PageViewVersionFunction*>(library.resolve(kPageViewVersionSymbol)),
                reinterpret_cast<CreatePageViewFunction*>(library.resolve(kCreatePageViewSymbol))};
    }
    return {};
}

}  // namespace

PageView* loadPageView(QWidget* parent) {
    PageViewEntries entries = entriesInProcess();
    QStringList reasons;
    if (!entries.found()) entries = entriesFromLibrary(reasons);
    // The window goes on without its HTML view: worth a warning, not an end.
    if (!entries.found()) {
        logLine(LogLevel::Warning,
                "the page view cannot be loaded: " + reasons.join(QStringLiteral("; ")).toStdString());
        return nullptr;
    }
    if (entries.version() != kPageViewVersion) {
        logLine(LogLevel::Warning, "the page view library is of version " + std::to_string(entries.version()) +
                                       ", this program needs " + std::to_string(kPageViewVersion));
        return nullptr;
    }
    return entries.create(parent);
}

}  // namespace k3
