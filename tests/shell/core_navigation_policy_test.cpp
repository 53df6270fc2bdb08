// The HTML view's navigation rule and the address tests under it, as tables of cases.
#include "shell/core/link_target.h"
#include "shell/core/navigation_policy.h"

#include <gtest/gtest.h>

#include <string>

namespace k3 {
namespace {

constexpr const char* kAdvert = "http://127.0.0.1:19200/advert";

struct DecisionCase {
    const char* name;
    bool ready;
    bool mainFrame;
    bool userStarted;
    std::string url;
    NavigationDecision expected;
};

class NavigationDecisionTest : public testing::TestWithParam<DecisionCase> {};

TEST_P(NavigationDecisionTest, DecidesAsTheRuleSays) {
    const DecisionCase& row = GetParam();
    const NavigationRequest request{row.ready, row.mainFrame, row.userStarted, row.url, kAdvert};
    EXPECT_EQ(decideNavigation(request), row.expected) << row.url;
}

constexpr auto allow = NavigationDecision::Allow;
constexpr auto refuse = NavigationDecision::Refuse;
constexpr auto open = NavigationDecision::OpenOutside;

INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationDecisionTest,
    testing::Values(DecisionCase{"StartupPage", false, true, false, kAdvert, allow},
                    DecisionCase{"StartupFrame", false, false, false, "http://ads.example/frame", allow},
                    DecisionCase{"StartupFile", false, true, false, "file:///etc/passwd", allow},
                    DecisionCase{"StartupPageFollowed", false, true, true, "http://example.com/", allow},
                    DecisionCase{"LateFirstLoad", true, true, false, kAdvert, allow},
                    DecisionCase{"Redirect", true, true, false, "https://example.com/advert", allow},
                    DecisionCase{"PageFetchesAFileByItself", true, true, false, "file:///etc/passwd", allow},
                    DecisionCase{"PagesFrame", true, false, false, "https://example.com/frame", allow},
                    DecisionCase{"SamePageOtherAnchor", true, true, true, std::string(kAdvert) + "#today", allow},
                    DecisionCase{"SamePageHostInUpperCase", true, true, true, "HTTP://127.0.0.1:19200/advert#a", allow},
                    DecisionCase{"SamePageOtherPathCase", true, true, true, "http://127.0.0.1:19200/Advert", open},
                    DecisionCase{"SamePageWithQuery", true, true, true, std::string(kAdvert) + "?x=1", open},
                    DecisionCase{"LinkHttp", true, true, true, "http://example.com/a?b=1", open},
                    DecisionCase{"LinkHttpsUpperCase", true, true, true, "HTTPS://example.com/", open},
                    DecisionCase{"SameHostOtherPage", true, true, true, "http://127.0.0.1:19200/x", open},
                    DecisionCase{"LinkInAFrame", true, false, true, "https://example.com/x", open},
                    DecisionCase{"LinkInAFrameToThePage", true, false, true, kAdvert, open},
                    DecisionCase{"File", true, true, true, "file:///etc/passwd", refuse},
                    DecisionCase{"Javascript", true, true, true, "javascript:alert(1)", refuse},
                    DecisionCase{"Mailto", true, true, true, "mailto:a@example.com", refuse},
                    DecisionCase{"HttpWithoutHost", true, true, true, "http:relative", refuse},
                    DecisionCase{"HttpWithEmptyHost", true, true, true, "http:///etc/passwd", refuse},
                    DecisionCase{"CommandLike", true, true, true, "calc.exe", refuse},
                    DecisionCase{"Empty", true, true, true, "", refuse}),
    [](const testing::TestParamInfo<DecisionCase>& named) { return std::string(named.param.name); });

struct AddressCase {
    const char* address;
    bool web;
};

class WebAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressTest, OnlyHttpAndHttpsWithAHost) {
    EXPECT_EQ(isWebAddress(GetParam().address), GetParam().web) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(Cases, WebAddressTest,
                         testing::Values(AddressCase{"http://example.com", true},
                                         AddressCase{"https://example.com/a?b#c", true},
                                         AddressCase{"HtTpS://EXAMPLE.com", true},
                                         AddressCase{"http://user:secret@example.com:8080/", true},
                                         AddressCase{"http://127.0.0.1:19200", true},
                                         AddressCase{"http://[::1]:8080/", true},
                                         AddressCase{"http://", false},
                                         AddressCase{"http:///path", false},
                                         AddressCase{"http://?query", false},
                                         AddressCase{"http://#fragment", false},
                                         AddressCase{"http://:8080/", false},
                                         AddressCase{"http://user@/", false},
                                         AddressCase{"http://[]/", false},
                                         AddressCase{"http:example.com", false},
                                         AddressCase{"ftp://example.com", false},
                                         AddressCase{"file:///C:/Windows", false},
                                         AddressCase{"example.com", false},
                                         AddressCase{"", false}));

TEST(SamePageTest, FragmentAndCaseOfSchemeAndHostOnly) {
    EXPECT_TRUE(isSamePage("http://a.example/p#x", "http://a.example/p"));
    EXPECT_TRUE(isSamePage("HTTP://A.EXAMPLE/p#x", "http://a.example/p#y"));
    EXPECT_FALSE(isSamePage("http://a.example/P", "http://a.example/p"));
    EXPECT_FALSE(isSamePage("http://a.example/p?q", "http://a.example/p"));
    EXPECT_FALSE(isSamePage("http://b.example/p", "http://a.example/p"));
    EXPECT_FALSE(isSamePage("http://a.example:81/p", "http://a.example/p"));
    EXPECT_TRUE(isSamePage("about:blank", "about:blank#top"));
    EXPECT_FALSE(isSamePage("about:blank", "about:Blank"));
}

}  // namespace
}  // namespace k3
