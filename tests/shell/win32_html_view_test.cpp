// The Win32 window's HTML view under Wine: the control's navigation events driven through
// IDispatch::Invoke with the arguments the WebBrowser control builds, the watch on the user's
// clicks and keys, and the view on a real window where the system has no HTML engine.
#include "platform/clock.h"
#include "shell/win32/browser_events.h"
#include "shell/win32/ole_session.h"
#include "shell/win32/user_input_watch.h"
#include "shell/win32/win32_html_view.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <exdispid.h>
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace k3::win32 {
namespace {

// The page BrowserEvents is told is its own; a user's navigation to its own anchor, as with
// #today, stays in the view.
constexpr const char* kAdvert = "http://127.0.0.1:19200/advert";

// A frame object as the control hands it to its events: IDispatch, answering IUnknown with its
// identity (the control's own object for the main frame).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class FakeFrame final : public IDispatch {
public:
    // With an identity, QueryInterface for IUnknown hands back that object, as COM gives every
    // interface pointer of one object the same IUnknown; this lets the events match a main frame
    // to the control's object.
    explicit FakeFrame(IUnknown* identity = nullptr) : m_identity(identity) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (IsEqualIID(iid, IID_IUnknown)) {
            *object = m_identity ? m_identity : static_cast<IUnknown*>(this);
            // The AddRef goes to the object handed back, so a main frame's IUnknown reference is
            // counted on m_control.
            static_cast<IUnknown*>(*object)->AddRef();
            return S_OK;
        }
        if (IsEqualIID(iid, IID_IDispatch)) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_references); }
    // Release only decrements and never deletes; the count shows whether the references balance.
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--m_references); }
    // Only the two interfaces are needed, so every type-info and Invoke call is refused.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    // Lives on the test's stack: every reference handed out must have come back.
    long references() const { return m_references; }

private:
    IUnknown* m_identity;
    long m_references = 0;
};
#pragma GCC diagnostic pop

// What the events asked of the window around them.
struct Surroundings {
    // ready answers windowReady. userAction is the one pending user action, which takeUserAction
    // hands out and clears.
    bool ready = false;
    bool userAction = false;
    int actionsTaken = 0;
    std::vector<std::string> opened;

    BrowserEventHandlers handlers() {
        BrowserEventHandlers made;
        made.windowReady = [this] { return ready; };
        // std::exchange returns the pending action and clears it, so one click or key can be taken
        // only once; actionsTaken counts every ask, taken or not.
        made.takeUserAction = [this] {
            ++actionsTaken;
            return std::exchange(userAction, false);
        };
        // Each address handed to the desktop's browser is kept in order, as UTF-8 text.
        made.openOutside = [this](std::string_view url) { opened.emplace_back(url); };
        return made;
    }
};

// The events with the control's own object and a frame object of the control's page.
class EventsFixture : public testing::Test {
protected:
    // The main frame's identity is the control, which makes it the control's own frame.
    // m_surroundings is declared before m_events, so its handlers exist when the events are built.
    // The fixture holds the events' first reference and gives it up with one Release.
    EventsFixture() : m_mainFrame(&m_control), m_events(new BrowserEvents(&m_control, [] { return std::string(kAdvert); },
                                                                          m_surroundings.handlers())) {}
    ~EventsFixture() override {
        // Releasing the events must return every reference they took on the control and the
        // frames; any leftover count fails the test.
        m_events->Release();
        EXPECT_EQ(m_control.references(), 0);
        EXPECT_EQ(m_mainFrame.references(), 0);
        EXPECT_EQ(m_subFrame.references(), 0);
    }

    // BeforeNavigate2 as the control raises it: the arguments in reverse order, the address a
    // BSTR in a variant passed by reference, Cancel a VARIANT_BOOL by reference. Returns Cancel.
    VARIANT_BOOL beforeNavigate(IDispatch* frame, const std::wstring& url) {
        VARIANT address;
        VariantInit(&address);
        address.vt = VT_BSTR;
        address.bstrVal = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
        VARIANT flags, target, postData, headers;
        // All four unused by-reference arguments point at one empty VARIANT, which holds nothing
        // to free.
        for (VARIANT* empty : {&flags, &target, &postData, &headers}) {
            VariantInit(empty);
            empty->vt = VT_BYREF | VT_VARIANT;
        }
        VARIANT emptyValue;
        VariantInit(&emptyValue);
        for (VARIANT* empty : {&flags, &target, &postData, &headers}) empty->pvarVal = &emptyValue;
        VARIANT_BOOL cancel = VARIANT_FALSE;
        // DISPPARAMS lists arguments last first: index 6 is the frame, 5 the address, 4 to 1 the
        // flags, target, post data and headers, and 0 is Cancel.
        VARIANT arguments[7];
        for (VARIANT& argument : arguments) VariantInit(&argument);
        arguments[6].vt = VT_DISPATCH;
        // The frame is passed without an AddRef of its own; the fixture's destructor checks that
        // the events gave back whatever they took.
        arguments[6].pdispVal = frame;
        arguments[5].vt = VT_BYREF | VT_VARIANT;
        arguments[5].pvarVal = &address;
        arguments[4] = flags;
        arguments[3] = target;
        arguments[2] = postData;
        arguments[1] = headers;
        arguments[0].vt = VT_BYREF | VT_BOOL;
        arguments[0].pboolVal = &cancel;
        // The fields are rgvarg, rgdispidNamedArgs, cArgs and cNamedArgs: seven positional
        // arguments, none named.
        DISPPARAMS parameters{arguments, nullptr, 7, 0};
        EXPECT_EQ(m_events->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters,
                                   nullptr, nullptr, nullptr),
                  S_OK);
        // Only the address owns memory, a BSTR that VariantClear frees; Cancel is read after the
        // events have had the chance to write it.
        VariantClear(&address);
        return cancel;
    }

    // NewWindow3(ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl), reversed. Returns Cancel.
    VARIANT_BOOL newWindow(const std::wstring& url) {
        // ppDisp starts null, and the check after Invoke shows the events never hand back a new
        // browser object.
        IDispatch* newBrowser = nullptr;
        VARIANT_BOOL cancel = VARIANT_FALSE;
        // The context is the view's own page, as for a pop-up asked for from it.
        BSTR context = SysAllocString(L"http://127.0.0.1:19200/advert");
        BSTR address = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
        VARIANT arguments[5];
        for (VARIANT& argument : arguments) VariantInit(&argument);
        arguments[4].vt = VT_BYREF | VT_DISPATCH;
        arguments[4].ppdispVal = &newBrowser;
        arguments[3].vt = VT_BYREF | VT_BOOL;
        arguments[3].pboolVal = &cancel;
        arguments[2].vt = VT_UI4;
        arguments[2].ulVal = 0x10;  // NWMF_USERINITED
        arguments[1].vt = VT_BSTR;
        arguments[1].bstrVal = context;
        arguments[0].vt = VT_BSTR;
        arguments[0].bstrVal = address;
        DISPPARAMS parameters{arguments, nullptr, 5, 0};
        EXPECT_EQ(m_events->Invoke(DISPID_NEWWINDOW3, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters,
                                   nullptr, nullptr, nullptr),
                  S_OK);
        // Both BSTRs belong to the test and are freed once Invoke returns.
        SysFreeString(context);
        SysFreeString(address);
        EXPECT_EQ(newBrowser, nullptr);
        return cancel;
    }

    FakeFrame m_control;
    FakeFrame m_mainFrame;  // another interface pointer of the control's object
    FakeFrame m_subFrame;
    Surroundings m_surroundings;
    BrowserEvents* m_events;
};

struct NavigationCase {
    const char* name;
    bool ready;
    bool userAction;
    bool mainFrame;
    const wchar_t* url;
    bool cancelled;
    const char* opened;  // what the desktop's browser was given, nullptr for nothing
};

// gtest builds a fresh fixture for each row, so a user action left over from one row never carries
// into another.
class BeforeNavigateTest : public EventsFixture, public testing::WithParamInterface<NavigationCase> {};

TEST_P(BeforeNavigateTest, CancelsAndOpensAsTheRuleSays) {
    const NavigationCase& row = GetParam();
    m_surroundings.ready = row.ready;
    m_surroundings.userAction = row.userAction;
    // mainFrame picks the frame whose identity is the control; otherwise the sub-frame is used,
    // which is its own identity.
    const VARIANT_BOOL cancel = beforeNavigate(row.mainFrame ? &m_mainFrame : &m_subFrame, row.url);
    EXPECT_EQ(cancel, row.cancelled ? VARIANT_TRUE : VARIANT_FALSE);
    const std::vector<std::string> expected = row.opened ? std::vector<std::string>{row.opened} : std::vector<std::string>{};
    EXPECT_EQ(m_surroundings.opened, expected);
}

// Read across the rows: before the window is ready nothing is cancelled or opened. Once it is
// ready, a navigation without a user action goes on in the view. One with a user action is
// cancelled, and only an http or https address with a host, in any frame, is opened outside; the
// page's own anchor goes on. Non-ASCII address text reaches openOutside as UTF-8, and each row's
// name field becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BeforeNavigateTest,
    testing::Values(
        NavigationCase{"StartupPage", false, false, true, L"http://127.0.0.1:19200/advert", false, nullptr},
        NavigationCase{"StartupLinkClicked", false, true, true, L"http://example.com/", false, nullptr},
        NavigationCase{"StartupFrameFile", false, true, false, L"file:///C:/windows/win.ini", false, nullptr},
        NavigationCase{"LateFirstLoad", true, false, true, L"http://127.0.0.1:19200/advert", false, nullptr},
        NavigationCase{"PageMovesOnByItself", true, false, true, L"https://example.com/next", false, nullptr},
        NavigationCase{"PagesFrame", true, false, false, L"https://ads.example/frame", false, nullptr},
        NavigationCase{"LinkHttp", true, true, true, L"http://example.com/a?b=1&c=%20#x", true,
                       "http://example.com/a?b=1&c=%20#x"},
        NavigationCase{"LinkHttpsNonAscii", true, true, true, L"https://example.com/\u5feb\u4e09", true,
                       "https://example.com/\xe5\xbf\xab\xe4\xb8\x89"},
        NavigationCase{"LinkInAFrame", true, true, false, L"https://example.com/x", true, "https://example.com/x"},
        NavigationCase{"SamePageAnchor", true, true, true, L"http://127.0.0.1:19200/advert#today", false, nullptr},
        NavigationCase{"File", true, true, true, L"file:///C:/windows/win.ini", true, nullptr},
        NavigationCase{"Javascript", true, true, true, L"javascript:alert(1)", true, nullptr},
        NavigationCase{"Mailto", true, true, true, L"mailto:a@example.com", true, nullptr},
        NavigationCase{"HttpWithoutHost", true, true, true, L"http:///C:/x", true, nullptr}),
    [](const testing::TestParamInfo<NavigationCase>& named) { return std::string(named.param.name); });

// The first navigation takes the only user action; the second finds none and stays in the view.
TEST_F(EventsFixture, OneUserActionCountsForOneNavigation) {
    m_surroundings.ready = true;
    m_surroundings.userAction = true;
    EXPECT_EQ(beforeNavigate(&m_mainFrame, L"http://example.com/one"), VARIANT_TRUE);
    EXPECT_EQ(beforeNavigate(&m_mainFrame, L"http://example.com/two"), VARIANT_FALSE);
    EXPECT_EQ(m_surroundings.opened, std::vector<std::string>{"http://example.com/one"});
}

// Before the window is ready takeUserAction is never called, so the pending action stays for
// later.
TEST_F(EventsFixture, BeforeReadyNoUserActionIsTaken) {
    m_surroundings.userAction = true;
    EXPECT_EQ(beforeNavigate(&m_mainFrame, L"http://example.com/"), VARIANT_FALSE);
    EXPECT_EQ(m_surroundings.actionsTaken, 0);
}

// NewWindow3 is cancelled every time, so no second window opens. Only a web address asked for by
// the user once ready goes to the desktop's browser. The file address and the early one are
// cancelled without opening, with the action set again before each call.
TEST_F(EventsFixture, NewWindowIsNeverOpenedAndAUsersWebLinkLeaves) {
    m_surroundings.ready = true;
    EXPECT_EQ(newWindow(L"http://example.com/pop-up"), VARIANT_TRUE);
    EXPECT_TRUE(m_surroundings.opened.empty());
    m_surroundings.userAction = true;
    EXPECT_EQ(newWindow(L"file:///C:/windows/win.ini"), VARIANT_TRUE);
    EXPECT_TRUE(m_surroundings.opened.empty());
    m_surroundings.userAction = true;
    EXPECT_EQ(newWindow(L"https://example.com/new"), VARIANT_TRUE);
    EXPECT_EQ(m_surroundings.opened, std::vector<std::string>{"https://example.com/new"});
    m_surroundings.ready = false;
    m_surroundings.userAction = true;
    EXPECT_EQ(newWindow(L"https://example.com/early"), VARIANT_TRUE);
    EXPECT_EQ(m_surroundings.opened.size(), 1u);
}

// First two arguments instead of seven, then no DISPPARAMS at all: Invoke still answers S_OK and
// leaves Cancel and the opened list alone.
TEST_F(EventsFixture, MalformedArgumentsChangeNothing) {
    m_surroundings.ready = true;
    m_surroundings.userAction = true;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT arguments[2];
    VariantInit(&arguments[0]);
    VariantInit(&arguments[1]);
    arguments[0].vt = VT_BYREF | VT_BOOL;
    arguments[0].pboolVal = &cancel;
    DISPPARAMS parameters{arguments, nullptr, 2, 0};
    EXPECT_EQ(m_events->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(m_events->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(cancel, VARIANT_FALSE);
    EXPECT_TRUE(m_surroundings.opened.empty());
}

TEST_F(EventsFixture, DetachedEventsChangeNothing) {
    // After detach both events leave Cancel false and open nothing, even when the window is ready
    // and a user action is pending.
    m_events->detach();
    m_surroundings.ready = true;
    m_surroundings.userAction = true;
    EXPECT_EQ(beforeNavigate(&m_mainFrame, L"http://example.com/"), VARIANT_FALSE);
    EXPECT_EQ(newWindow(L"http://example.com/"), VARIANT_FALSE);
    EXPECT_TRUE(m_surroundings.opened.empty());
}

TEST_F(EventsFixture, AnswersAsTheEventInterface) {
    IDispatch* asEvents = nullptr;
    // The event interface is answered with the events' own IDispatch, AddRef'd, hence the Release;
    // any other interface gets E_NOINTERFACE and a null pointer.
    ASSERT_EQ(m_events->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&asEvents)), S_OK);
    EXPECT_EQ(asEvents, static_cast<IDispatch*>(m_events));
    asEvents->Release();
    IUnknown* other = nullptr;
    EXPECT_EQ(m_events->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

// A top-level window with a child, both of this thread.
class TwoWindows {
public:
    // STATIC windows need no class registration. child sits inside parent, and other is a separate
    // top-level window for clicks outside the watch.
    TwoWindows() {
        parent = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, parent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    }
    // Destroying parent also destroys its child, so child is not destroyed on its own.
    ~TwoWindows() {
        DestroyWindow(other);
        DestroyWindow(parent);
    }
    HWND parent;
    HWND child;
    HWND other;
};

// Posts to the window, then empties this thread's queue: PeekMessage with no window takes the
// messages of every window of the thread.
void deliver(HWND window, UINT message) {
    PostMessageW(window, message, 0, 0);
    MSG taken;
    while (PeekMessageW(&taken, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&taken);
}

TEST(UserInputWatchTest, ClicksAndKeysInTheWatchedWindowCountOnceWhileRecent) {
    // 0xFFFFF000 is 4096 ticks short of wrapping, so +5000 wraps to 904 and +10001 to 5905, and
    // elapsed times are measured across the wrap.
    FakeClock clock(0xFFFFF000u);  // the tick count wraps in between
    TwoWindows windows;
    UserInputWatch watch(clock);
    // This click comes before watch(), so it is never counted.
    deliver(windows.child, WM_LBUTTONDOWN);
    EXPECT_FALSE(watch.takeRecentAction(5000)) << "nothing is watched yet";

    watch.watch(windows.parent);
    // The release arrives at the start tick and is taken 5000 ticks later: an action exactly at
    // the limit still counts.
    deliver(windows.child, WM_LBUTTONUP);
    clock.setTick(0xFFFFF000u + 5000);
    EXPECT_TRUE(watch.takeRecentAction(5000));
    EXPECT_FALSE(watch.takeRecentAction(5000)) << "an action counts once";

    // The key press arrives at tick 904 and is asked for at 5905, 5001 ticks later and one past
    // the limit.
    deliver(windows.parent, WM_KEYDOWN);
    clock.setTick(0xFFFFF000u + 10001);
    EXPECT_FALSE(watch.takeRecentAction(5000)) << "too old";

    // These arrive at the current tick, so only the window and the kind of message keep them from
    // counting.
    deliver(windows.other, WM_LBUTTONDOWN);
    EXPECT_FALSE(watch.takeRecentAction(5000)) << "outside the watched window";
    deliver(windows.child, WM_MOUSEMOVE);
    EXPECT_FALSE(watch.takeRecentAction(5000)) << "moving the mouse is no action";

    // A fresh key press in the watched window would count, but forget drops it.
    deliver(windows.child, WM_KEYDOWN);
    watch.forget();
    EXPECT_FALSE(watch.takeRecentAction(5000)) << "forgotten";
}

// The view on a real window. Where the system has no HTML engine (these tests run Wine without
// mshtml) the page area stays the placeholder; with one, the control takes its place. Either
// way nothing is shown but the window and the view goes down cleanly.
TEST(Win32HtmlViewTest, TheControlOrThePlaceholderHoldsThePageArea) {
    // Declared first, the session outlives the view, which is destroyed before it.
    const OleSession ole;
    FakeClock clock;
    TwoWindows windows;
    ShowWindow(windows.parent, SW_SHOW);
    Win32HtmlView view(windows.parent, windows.child, clock, [] { return true; });
    view.open("about:blank");
    // The placeholder is visible exactly when there is no browser, whether or not the control
    // could be made.
    EXPECT_EQ(IsWindowVisible(windows.child) != FALSE, !view.hasBrowser());
    std::printf("the WebBrowser control is %s\n", view.hasBrowser() ? "in place" : "not available: placeholder shown");
    view.open("http://127.0.0.1:9/");
    // A second open must keep the same rule.
    EXPECT_EQ(IsWindowVisible(windows.child) != FALSE, !view.hasBrowser());
    // Closing drops the browser and leaves the placeholder shown.
    view.close();
    EXPECT_FALSE(view.hasBrowser());
    EXPECT_TRUE(IsWindowVisible(windows.child));
}

}  // namespace
}  // namespace k3::win32
