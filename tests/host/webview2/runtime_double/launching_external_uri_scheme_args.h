// LaunchingExternalUriScheme's arguments: the address to hand to the system, the origin of the
// document or frame that asked, and whether the handlers cancelled the launch.
#pragma once

#include <string>
#include <utility>

#include "call_log.h"
#include "double_object.h"
#include "generated/stubs.h"

namespace larkomir::webview2::runtime_double {

// One object serves all handlers of an event in turn, so a later handler sees and may overwrite
// what an earlier one set. The web view reads the result after the last handler has returned.
class LaunchingExternalUriSchemeArgs
    : public DoubleObject<StubICoreWebView2LaunchingExternalUriSchemeEventArgs> {
 public:
  LaunchingExternalUriSchemeArgs(std::wstring uri, std::wstring initiating_origin)
      : uri_(std::move(uri)), initiating_origin_(std::move(initiating_origin)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2LaunchingExternalUriSchemeEventArgs)});
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    log_call("ICoreWebView2LaunchingExternalUriSchemeEventArgs::get_Uri");
    *uri = co_task_copy(uri_);
    // A null copy is taken as failed memory, even when the address itself is empty.
    return *uri ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_InitiatingOrigin(LPWSTR* origin) override {
    log_call("ICoreWebView2LaunchingExternalUriSchemeEventArgs::get_InitiatingOrigin");
    *origin = co_task_copy(initiating_origin_);
    return *origin ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override {
    log_call("ICoreWebView2LaunchingExternalUriSchemeEventArgs::get_Cancel");
    *value = cancel_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
    log_call(std::string{"ICoreWebView2LaunchingExternalUriSchemeEventArgs::put_Cancel "} +
             (value ? "1" : "0"));
    // Kept as given: a nonzero value other than 1 still counts as cancelled, and is logged as 1.
    cancel_ = value;
    return S_OK;
  }

  // For the double itself, which reads the decision without adding a line to the call log.
  [[nodiscard]] BOOL cancelled() const { return cancel_; }

 private:
  std::wstring uri_;
  std::wstring initiating_origin_;
  // With no handler, or none that decides, the launch is reported as not cancelled.
  BOOL cancel_ = FALSE;
};

}  // namespace larkomir::webview2::runtime_double
