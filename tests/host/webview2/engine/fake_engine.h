// In-process fakes of the engine's objects that the event handlers meet: a web view that keeps the
// handlers it is given and raises events on request, and event arguments that record what the
// handlers write back. Built on the stubs generated from the ABI table, so every method the
// handlers did not expect to call answers E_NOTIMPL, and every event's add_ and remove_ are
// answered from one place.
#pragma once

#include <wrl/client.h>

#include <optional>
#include <string>
#include <vector>

#include "double_object.h"
#include "engine_event.h"
#include "generated/stubs.h"
#include "subscriptions.h"
#include "webview2/abi/make_com_object.h"

namespace larkomir::webview2::engine::test {

using Microsoft::WRL::ComPtr;
using runtime_double::DoubleObject;

// The fakes answer these, and the tests ask by them.
using engine::EngineEvent;
using engine::HandlerFor;

// The object's reference count as Release reports it, for comparing before and after.
template <class Object>
ULONG references(Object* object) {
  // Release returns the count after its own decrement, which is the count before this call: 2 goes
  // to 3 and back, and 2 is returned. The caller must hold a reference, otherwise Release here
  // could end the object.
  object->AddRef();
  return object->Release();
}

// Puts a new fake straight into a ComPtr, so that its lifetime follows COM references. It has to
// stay above NewWindowArgs, whose member initialisers call it.
template <class Object, class... Args>
ComPtr<Object> make(Args&&... args) {
  return abi::make_com_object<Object>(std::forward<Args>(args)...);
}

// Arguments of one navigation. The test chooses the URI, passes the object to a handler and then
// looks at what was written to cancels.
class NavigationArgs final
    : public DoubleObject<runtime_double::StubICoreWebView2NavigationStartingEventArgs> {
 public:
  // Passing nullopt makes get_Uri fail with E_FAIL, which lets a test follow a handler's error
  // path.
  explicit NavigationArgs(std::optional<std::wstring> uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;

  std::vector<BOOL> cancels;

 private:
  std::optional<std::wstring> uri_;
};

// Stands for the deferral a handler takes when it wants to finish a request later; it does nothing
// on completion except count.
class Deferral final : public DoubleObject<runtime_double::StubICoreWebView2Deferral> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE Complete() override;
  int completions = 0;
};

// Has no settings: each instance reports the same fixed position and size. The getters write
// through their pointer unchecked, so callers must pass a valid one.
class WindowFeatures final : public DoubleObject<runtime_double::StubICoreWebView2WindowFeatures> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE get_HasPosition(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_HasSize(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_Left(UINT32* value) override;
  HRESULT STDMETHODCALLTYPE get_Top(UINT32* value) override;
  HRESULT STDMETHODCALLTYPE get_Height(UINT32* value) override;
  HRESULT STDMETHODCALLTYPE get_Width(UINT32* value) override;
};

// Arguments of one request for a new window. They own the deferral and the features they hand out,
// so both stay readable for the test as long as this object lives.
class NewWindowArgs final
    : public DoubleObject<runtime_double::StubICoreWebView2NewWindowRequestedEventArgs> {
 public:
  // As for a navigation, nullopt makes get_Uri fail.
  explicit NewWindowArgs(std::optional<std::wstring> uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* window) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** features) override;

  // Each value given to put_Handled, in call order, so a handler that sets it twice or changes its
  // mind is visible.
  std::vector<BOOL> handled;
  // Number of put_NewWindow calls, whatever web view was passed.
  int new_windows = 0;
  // Made together with the arguments and returned by each GetDeferral call, so its completions add
  // up over all the deferrals a handler took from this object.
  ComPtr<Deferral> deferral = make<Deferral>();
  ComPtr<WindowFeatures> features = make<WindowFeatures>();

 private:
  std::optional<std::wstring> uri_;
};

// Carries no state; the URI is a constant, and DownloadArgs makes a new one on request.
class DownloadOperation final
    : public DoubleObject<runtime_double::StubICoreWebView2DownloadOperation> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
};

// Arguments of one starting download. The proposed path is only ever read: a path written by the
// handler goes to result_paths, and get_ResultFilePath keeps returning the proposed one.
class DownloadArgs final
    : public DoubleObject<runtime_double::StubICoreWebView2DownloadStartingEventArgs> {
 public:
  // No proposed path: get_ResultFilePath fails.
  explicit DownloadArgs(std::optional<std::wstring> proposed) : proposed_(std::move(proposed)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE
  get_DownloadOperation(ICoreWebView2DownloadOperation** download) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override;
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;

  std::vector<BOOL> cancels;
  // Paths in the order they were set, with "(null)" standing for a null pointer.
  std::vector<std::wstring> result_paths;
  std::vector<BOOL> handled;

 private:
  std::optional<std::wstring> proposed_;
};

// A message as a page would post it. The source is always present, whereas the text is optional,
// and an empty text still counts as a string.
class WebMessageArgs final
    : public DoubleObject<runtime_double::StubICoreWebView2WebMessageReceivedEventArgs> {
 public:
  // No text: the page posted something other than a string.
  WebMessageArgs(std::wstring source, std::optional<std::wstring> text)
      : source_(std::move(source)), text_(std::move(text)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override;
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override;

 private:
  std::wstring source_;
  std::optional<std::wstring> text_;
};

// Takes no URI or status from the test; the one thing it models is the action the handler chooses.
class CertificateErrorArgs final
    : public DoubleObject<
          runtime_double::StubICoreWebView2ServerCertificateErrorDetectedEventArgs> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE
  put_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION action) override;

  // Empty when the handler left the action unset, which leaves the choice to the engine's default.
  std::vector<COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION> actions;
};

// Models only the cancel switch of a launch; there is no URI to set.
class ExternalLaunchArgs final
    : public DoubleObject<runtime_double::StubICoreWebView2LaunchingExternalUriSchemeEventArgs> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;

  std::vector<BOOL> cancels;
};

// A key event as AcceleratorKeyPressed reports it; `unreadable` makes get_PhysicalKeyStatus fail.
class AcceleratorKeyArgs final
    : public DoubleObject<runtime_double::StubICoreWebView2AcceleratorKeyPressedEventArgs> {
 public:
  AcceleratorKeyArgs(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtual_key, bool alt, bool unreadable)
      : kind_(kind), virtual_key_(virtual_key), alt_(alt), unreadable_(unreadable) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) override;
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* key) override;
  HRESULT STDMETHODCALLTYPE
  get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* status) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;

  std::vector<BOOL> handled_puts;

 private:
  COREWEBVIEW2_KEY_EVENT_KIND kind_;
  UINT virtual_key_;
  bool alt_;
  bool unreadable_;
};

// A fake engine object that answers every event of its interfaces (host/engine_events.def's rows
// among them) as the runtime double's objects do.
template <class Stub>
class EventSource : public DoubleObject<Stub> {
 public:
  // The handler last added for the row's event and not yet removed; null when there is none.
  template <host::EngineCall call>
  [[nodiscard]] HandlerFor<call> handler() const {
    const auto handlers =
        events_.template snapshot<typename EngineEvent<call>::Handler>(EngineEvent<call>::add_name);
    return handlers.empty() ? nullptr : handlers.back();
  }
  // Handlers added and not yet removed, over every event.
  [[nodiscard]] int live_registrations() const noexcept { return events_.live(); }

 protected:
  HRESULT add_event_handler(const char* method, IUnknown* handler,
                            EventRegistrationToken* token) override {
    return events_.add(method, handler, token);
  }
  HRESULT remove_event_handler(const char* method, EventRegistrationToken token) override {
    return events_.remove(method, token);
  }

 private:
  runtime_double::EventHandlers events_;
};

// A web view with ICoreWebView2 up to a chosen version.
class WebView final : public EventSource<runtime_double::StubICoreWebView2_18> {
 public:
  // Without ICoreWebView2_4, as a runtime older than the download event; otherwise with
  // ICoreWebView2 up to ICoreWebView2_<newest>.
  explicit WebView(bool offers_downloads = true, int newest = 18)
      : newest_(offers_downloads ? newest : 3) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;

  // Bodies of the JSON posts in order, with "(null)" for a null pointer.
  std::vector<std::wstring> posted_json;
  int posted_strings = 0;

 private:
  int newest_;
};

// A controller with every ICoreWebView2Controller interface.
class Controller final : public EventSource<runtime_double::StubICoreWebView2Controller4> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
};

// An environment with every ICoreWebView2Environment interface.
class Environment final : public EventSource<runtime_double::StubICoreWebView2Environment10> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
};

}  // namespace larkomir::webview2::engine::test
