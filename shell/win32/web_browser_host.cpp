// Making the control, putting it in place, connecting its events and taking it down again in
// the reverse order, with every reference it handed out given back.
#include "shell/win32/web_browser_host.h"

#include "platform/utf16_text.h"
#include "shell/win32/browser_site.h"

#include <oleauto.h>

#include <utility>

namespace k3::win32 {

using Microsoft::WRL::ComPtr;

std::unique_ptr<WebBrowserHost> WebBrowserHost::create(HWND parent, RECT place, BrowserEventHandlers handlers) {
    std::unique_ptr<WebBrowserHost> host(new WebBrowserHost());
    // When start fails, the unique_ptr destroys the half-made host, and the destructor gives back
    // whatever start had obtained, since it checks each member.
    if (!host->start(parent, place, std::move(handlers))) return nullptr;
    return host;
}

bool WebBrowserHost::start(HWND parent, RECT place, BrowserEventHandlers handlers) {
    if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&m_object)))) return false;
    m_site = new BrowserSite(parent, place);
    // The site must be set before DoVerb, which activates the control in parent at place through
    // that site.
    if (FAILED(m_object->SetClientSite(m_site))) return false;
    OleSetContainedObject(m_object.Get(), TRUE);
    if (FAILED(m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, m_site, 0, parent, &place))) return false;
    if (FAILED(m_object.As(&m_browser))) return false;
    // Script errors of the page are the page's business, not a dialog for the user.
    m_browser->put_Silent(VARIANT_TRUE);
    ComPtr<IOleInPlaceObject> inPlace;
    // The control's own window exists only after in-place activation.
    if (FAILED(m_object.As(&inPlace)) || FAILED(inPlace->GetWindow(&m_window))) return false;

    ComPtr<IUnknown> identity;
    ComPtr<IConnectionPointContainer> sources;
    if (FAILED(m_object.As(&identity)) || FAILED(m_object.As(&sources)) ||
        FAILED(sources->FindConnectionPoint(DIID_DWebBrowserEvents2, &m_eventSource)))
        return false;
    // The callback captures `this`, so the destructor detaches these events before anything else
    // is taken down.
    m_events = new BrowserEvents(identity.Get(), [this] { return currentAddress(); }, std::move(handlers));
    if (FAILED(m_eventSource->Advise(m_events, &m_eventCookie))) {
        // The cookie is reset to 0 so the destructor skips Unadvise for a connection that was
        // never made.
        m_eventCookie = 0;
        return false;
    }
    return true;
}

WebBrowserHost::~WebBrowserHost() {
    // Teardown runs in reverse order: events detached and unadvised, loading stopped, the object
    // deactivated, closed and cut from its site, and the raw site and events released last.
    if (m_events) m_events->detach();
    if (m_eventSource && m_eventCookie != 0) m_eventSource->Unadvise(m_eventCookie);
    m_eventSource.Reset();
    if (m_browser) m_browser->Stop();
    m_browser.Reset();
    if (m_object) {
        ComPtr<IOleInPlaceObject> inPlace;
        if (SUCCEEDED(m_object.As(&inPlace))) inPlace->InPlaceDeactivate();
        m_object->Close(OLECLOSE_NOSAVE);
        m_object->SetClientSite(nullptr);
        m_object.Reset();
    }
    if (m_events) m_events->Release();
    if (m_site) m_site->Release();
}

bool WebBrowserHost::navigate(std::string_view address) {
    // Navigate takes a BSTR, so the UTF-16 text is copied into one and freed after the call
    // whatever the result.
    BSTR wide = SysAllocString(utf8ToUtf16(address).c_str());
    if (!wide) return false;
    const HRESULT result = m_browser->Navigate(wide, nullptr, nullptr, nullptr, nullptr);
    SysFreeString(wide);
    return SUCCEEDED(result);
}

std::string WebBrowserHost::currentAddress() const {
    BSTR address = nullptr;
    // Before the first page the control may give a null BSTR, which gives an empty string.
    // SysStringLen takes the length from the BSTR itself.
    if (FAILED(m_browser->get_LocationURL(&address)) || !address) return {};
    std::string text = utf16ToUtf8(std::wstring_view(address, SysStringLen(address)));
    SysFreeString(address);
    return text;
}

}  // namespace k3::win32
