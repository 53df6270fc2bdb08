// The control's arguments come in reverse order in DISPPARAMS; the ones it lets the listener
// change (the address, Cancel) come by reference.
#include "shell/win32/browser_events.h"

#include "platform/utf16_text.h"
#include "shell/core/link_target.h"
#include "shell/core/navigation_policy.h"

#include <exdisp.h>
#include <exdispid.h>

#include <utility>

namespace k3::win32 {

namespace {

// BeforeNavigate2(pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel).
constexpr UINT kBeforeNavigateArguments = 7;
constexpr UINT kBeforeNavigateFrame = 6;
constexpr UINT kBeforeNavigateUrl = 5;
constexpr UINT kBeforeNavigateCancel = 0;
// NewWindow3(ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl).
constexpr UINT kNewWindowArguments = 5;
constexpr UINT kNewWindowCancel = 3;
constexpr UINT kNewWindowUrl = 0;

// A variant passed by reference to a variant stands for the one it points to.
const VARIANT& referred(const VARIANT& value) {
    if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal) return referred(*value.pvarVal);
    return value;
}

std::string textOf(const VARIANT& argument) {
    const VARIANT& value = referred(argument);
    BSTR text = nullptr;
    if (value.vt == VT_BSTR) text = value.bstrVal;
    if (value.vt == (VT_BYREF | VT_BSTR) && value.pbstrVal) text = *value.pbstrVal;
    if (!text) return {};
    return utf16ToUtf8(std::wstring_view(text, SysStringLen(text)));
}

IDispatch* dispatchOf(const VARIANT& argument) {
    const VARIANT& value = referred(argument);
    if (value.vt == VT_DISPATCH) return value.pdispVal;
    if (value.vt == (VT_BYREF | VT_DISPATCH) && value.ppdispVal) return *value.ppdispVal;
    return nullptr;
}

VARIANT_BOOL* cancelOf(const VARIANT& argument) {
    const VARIANT& value = referred(argument);
    return value.vt == (VT_BYREF | VT_BOOL) ? value.pboolVal : nullptr;
}

}  // namespace

BrowserEvents::BrowserEvents(IUnknown* control, std::function<std::string()> currentAddress,
                             BrowserEventHandlers handlers)
    : m_control(control), m_currentAddress(std::move(currentAddress)), m_handlers(std::move(handlers)) {}

void BrowserEvents::detach() {
    m_control = nullptr;
    m_currentAddress = {};
    m_handlers = {};
}

HRESULT BrowserEvents::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, DIID_DWebBrowserEvents2)) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG BrowserEvents::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }

ULONG BrowserEvents::Release() {
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT BrowserEvents::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT BrowserEvents::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT BrowserEvents::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT BrowserEvents::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*, UINT*) {
    if (!parameters || !m_handlers.windowReady) return S_OK;
    switch (member) {
    case DISPID_BEFORENAVIGATE2:
        beforeNavigate(*parameters);
        break;
    case DISPID_NEWWINDOW3:
        newWindow(*parameters);
        break;
    default:
        break;
    }
    return S_OK;
}

void BrowserEvents::beforeNavigate(const DISPPARAMS& parameters) {
    if (parameters.cArgs != kBeforeNavigateArguments || !parameters.rgvarg) return;
    VARIANT_BOOL* cancel = cancelOf(parameters.rgvarg[kBeforeNavigateCancel]);
    if (!cancel) return;
    const bool ready = m_handlers.windowReady();
    // The control cannot tell a link from a script: a navigation shortly after the user's click
    // or key in the view is taken as the user's.
    const bool userStarted = ready && m_handlers.takeUserAction();
    std::string url = textOf(parameters.rgvarg[kBeforeNavigateUrl]);
    const NavigationRequest request{ready, isControl(dispatchOf(parameters.rgvarg[kBeforeNavigateFrame])),
                                    userStarted, std::move(url), ready ? m_currentAddress() : std::string()};
    switch (decideNavigation(request)) {
    case NavigationDecision::Allow:
        return;
    case NavigationDecision::OpenOutside:
        *cancel = VARIANT_TRUE;
        m_handlers.openOutside(request.url);
        return;
    case NavigationDecision::Refuse:
        *cancel = VARIANT_TRUE;
        return;
    }
}

// A link that asks for a new window never gets one: it is treated like one followed in the
// view, and a window the page opens by itself is not opened at all.
void BrowserEvents::newWindow(const DISPPARAMS& parameters) {
    if (parameters.cArgs != kNewWindowArguments || !parameters.rgvarg) return;
    VARIANT_BOOL* cancel = cancelOf(parameters.rgvarg[kNewWindowCancel]);
    if (!cancel) return;
    *cancel = VARIANT_TRUE;
    const std::string url = textOf(parameters.rgvarg[kNewWindowUrl]);
    if (m_handlers.windowReady() && m_handlers.takeUserAction() && isWebAddress(url)) m_handlers.openOutside(url);
}

bool BrowserEvents::isControl(IDispatch* frame) const {
    if (!frame || !m_control) return false;
    // COM's rule of identity: the same object answers IUnknown with the same pointer.
    IUnknown* identity = nullptr;
    if (FAILED(frame->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity) return false;
    const bool same = identity == m_control;
    identity->Release();
    return same;
}

}  // namespace k3::win32
