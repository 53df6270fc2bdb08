// Which navigations of the window's HTML view go ahead, which stay and which leave for the
// desktop's browser. Both windows' views ask the same rule.
#pragma once

#include <string>
#include <string_view>

namespace k3 {

// How long after the user's click or key in the view a navigation still counts as the user's:
// the page's answer to a click can take a moment on a busy machine.
inline constexpr int kUserActionMilliseconds = 5000;

enum class NavigationDecision {
    Allow,        // the view follows the address
    Refuse,       // the view stays where it is
    OpenOutside,  // the view stays and the desktop opens the address
};

struct NavigationRequest {
    bool windowReady = false;
    bool mainFrame = true;
    bool userStarted = false;  // a link the user clicked or a form the user sent
    std::string url;
    std::string currentUrl;  // the page the view shows now
};

// Before the window is ready every navigation goes ahead. Afterwards only what the user starts
// leaves the view: a followed http or https link opens in the desktop's browser, one to another
// place of the same page goes ahead, any other is refused. Whatever the page does by itself
// stays inside the view: its first load (which may come after the window is ready), its
// redirects, its reloads and its frames.
NavigationDecision decideNavigation(const NavigationRequest& request);

// Whether two addresses name the same page: they differ at most in their fragment and in the
// case of their scheme and host.
bool isSamePage(std::string_view address, std::string_view other);

}  // namespace k3
