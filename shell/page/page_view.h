// The window's HTML view as the window sees it. The view and the whole HTML engine live in a
// library of their own that the window loads once it has been shown, so that starting the
// program does not wait for the engine's libraries. This header is all the two share: no Qt
// WebEngine type appears in it.
#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

namespace k3 {

class PageView {
public:
    // The view itself, a child of the parent it was made with.
    virtual QWidget* widget() = 0;
    virtual void open(const QUrl& address) = 0;
    // From this call on the links the user follows leave the view.
    virtual void setWindowReady(bool ready) = 0;
    // Called after every load the view finishes, with whether it succeeded.
    virtual void whenLoaded(std::function<void(bool ok)> loaded) = 0;

protected:
    // The view goes with its widget.
    ~PageView() = default;
};

// The library's two entry points. The layout of PageView is checked through the version: a
// library built from another version of this header is not used.
inline constexpr int kPageViewVersion = 1;
inline constexpr char kPageViewVersionSymbol[] = "k3PageViewVersion";
inline constexpr char kCreatePageViewSymbol[] = "k3CreatePageView";
using PageViewVersionFunction = int();
using CreatePageViewFunction = PageView*(QWidget* parent);

}  // namespace k3
