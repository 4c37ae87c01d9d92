// NewWindowRequested's arguments: the address, whether the user started it, the handlers' decision
// (handled, a new window) and its deferral.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <string>
#include <utility>

#include "call_log.h"
#include "deferral.h"
#include "describe.h"
#include "double_object.h"
#include "generated/stubs.h"
#include "window_features.h"

namespace larkomir::webview2::runtime_double {

// Holds the handlers' answer to a page's request for a window. Each setter overwrites what an
// earlier handler chose, and the closure given to deferrable_ reports the values as they stand
// when it runs.
class NewWindowRequestedArgs : public DoubleObject<StubICoreWebView2NewWindowRequestedEventArgs> {
 public:
  // The closure captures this, so it must not run after the object has gone; GetDeferral passes
  // the object itself as the deferral's owner.
  NewWindowRequestedArgs(std::wstring uri, BOOL user_initiated)
      : uri_(std::move(uri)), user_initiated_(user_initiated), deferrable_([this] {
          log_call("NewWindowRequested handled " + flag(handled_) + " new window " +
                   (new_window_ ? "set" : "none"));
          // Without on_decided the decision is only logged. The callback gets two facts, handled
          // and whether a window was given: handled without a window arrives as (true, false).
          if (decided_) decided_(handled_ != FALSE, new_window_ != nullptr);
        }) {}

  // Engine mode: the page learns the decision once it is final.
  void on_decided(std::function<void(bool, bool)> decided) { decided_ = std::move(decided); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2NewWindowRequestedEventArgs)});
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    log_call("ICoreWebView2NewWindowRequestedEventArgs::get_Uri");
    *uri = co_task_copy(uri_);
    return *uri ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* window) override {
    log_call(std::string{"ICoreWebView2NewWindowRequestedEventArgs::put_NewWindow "} +
             (window ? "pointer" : "null"));
    // The ComPtr takes a reference, so the window stays valid while the decision is pending; null
    // clears an earlier choice.
    new_window_ = window;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** window) override {
    log_call("ICoreWebView2NewWindowRequestedEventArgs::get_NewWindow");
    // With no window set this gives null and S_OK; otherwise the caller receives a reference of
    // its own.
    return new_window_.CopyTo(window);
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    log_call("ICoreWebView2NewWindowRequestedEventArgs::put_Handled " + flag(handled));
    handled_ = handled;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override {
    log_call("ICoreWebView2NewWindowRequestedEventArgs::get_Handled");
    *handled = handled_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    log_call("ICoreWebView2NewWindowRequestedEventArgs::get_IsUserInitiated");
    *value = user_initiated_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    return deferrable_.take("ICoreWebView2NewWindowRequestedEventArgs::GetDeferral", deferral,
                            this);
  }
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** features) override {
    log_call("ICoreWebView2NewWindowRequestedEventArgs::get_WindowFeatures");
    // A new object is made for each call, and its first reference goes to the caller.
    if (features == nullptr) return E_POINTER;
    *features = new Guarded<WindowFeatures>;
    return S_OK;
  }

  // For whoever raised the event, after the last handler. on_decided has to be set before the
  // handlers run, or a decision made early would miss the callback.
  void handlers_returned() { deferrable_.handlers_returned(); }

 private:
  std::wstring uri_;
  BOOL user_initiated_;
  BOOL handled_ = FALSE;
  Microsoft::WRL::ComPtr<ICoreWebView2> new_window_;
  std::function<void(bool, bool)> decided_;
  Deferrable deferrable_;
};

}  // namespace larkomir::webview2::runtime_double
