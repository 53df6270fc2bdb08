// The events of the WebBrowser control that the window listens to (DWebBrowserEvents2): before
// each navigation it asks the HTML view's navigation rule, and cancels what must not load in
// the view; a link the user follows leaves for the desktop's browser.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <string>
#include <string_view>

namespace k3::win32 {

struct BrowserEventHandlers {
    std::function<bool()> windowReady;
    // Whether the user clicked or pressed a key in the view just before; the action counts for
    // one navigation only.
    std::function<bool()> takeUserAction;
    // Hands the address to the desktop's browser.
    std::function<void(std::string_view address)> openOutside;
};

// COM's interfaces have no virtual destructor: a COM object deletes itself in Release and is
// never deleted through an interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// A COM object: made with a reference count of 1, released with Release().
class BrowserEvents final : public IDispatch {
public:
    // control is the control's own object: a navigation whose frame is it is the main frame's.
    // The events keep no reference to it (it holds them through its connection point).
    // currentAddress tells the address the view shows now.
    BrowserEvents(IUnknown* control, std::function<std::string()> currentAddress, BrowserEventHandlers handlers);
    BrowserEvents(const BrowserEvents&) = delete;
    BrowserEvents& operator=(const BrowserEvents&) = delete;

    // From here on the events change nothing: the control may still send some while it goes.
    void detach();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                                     EXCEPINFO*, UINT*) override;

private:
    ~BrowserEvents() = default;
    void beforeNavigate(const DISPPARAMS& parameters);
    void newWindow(const DISPPARAMS& parameters);
    bool isControl(IDispatch* frame) const;

    LONG m_references = 1;
    IUnknown* m_control;
    std::function<std::string()> m_currentAddress;
    BrowserEventHandlers m_handlers;
};
#pragma GCC diagnostic pop

}  // namespace k3::win32
