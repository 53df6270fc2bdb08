// The navigation rule of the HTML view, on addresses as text.
#include "shell/core/navigation_policy.h"

#include "shell/core/link_target.h"

#include <algorithm>
#include <cctype>

namespace k3 {

namespace {

std::string_view withoutFragment(std::string_view address) { return address.substr(0, address.find('#')); }

// "scheme://host:port" of an address with an authority, empty for any other.
std::string_view schemeAndAuthority(std::string_view address) {
    const size_t authority = address.find("://");
    if (authority == std::string_view::npos) return {};
    const size_t end = address.find_first_of("/?#", authority + 3);
    return address.substr(0, end);
}

// Sequences of different lengths never compare equal. The cast to unsigned char keeps tolower
// defined for bytes above 0x7F.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

bool isSamePage(std::string_view address, std::string_view other) {
    const std::string_view page = withoutFragment(address);
    const std::string_view otherPage = withoutFragment(other);
    const std::string_view origin = schemeAndAuthority(page);
    const std::string_view otherOrigin = schemeAndAuthority(otherPage);
    return equalsIgnoringCase(origin, otherOrigin) && page.substr(origin.size()) == otherPage.substr(otherOrigin.size());
}

NavigationDecision decideNavigation(const NavigationRequest& request) {
    // This check comes first, so navigations the page makes by itself are allowed before any
    // address is looked at.
    if (!request.windowReady || !request.userStarted) return NavigationDecision::Allow;
    // The same-page exception holds only for the main frame; a user-started frame navigation goes
    // to the web-address test even when it stays on the page.
    if (request.mainFrame && isSamePage(request.url, request.currentUrl)) return NavigationDecision::Allow;
    return isWebAddress(request.url) ? NavigationDecision::OpenOutside : NavigationDecision::Refuse;
}

}  // namespace k3
