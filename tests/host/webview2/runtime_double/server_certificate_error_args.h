// ServerCertificateErrorDetected's arguments: the address whose certificate failed, its web error
// status, and the action the handlers chose, starting at DEFAULT (the engine's error page) as the
// runtime's does.
#pragma once

#include <string>
#include <utility>

#include "call_log.h"
#include "double_object.h"
#include "generated/stubs.h"

namespace larkomir::webview2::runtime_double {

// Carries the handlers' decision back to the double: put_Action stores it in action_, where later
// handlers see it through get_Action and the double reads it through action().
class ServerCertificateErrorArgs
    : public DoubleObject<StubICoreWebView2ServerCertificateErrorDetectedEventArgs> {
 public:
  ServerCertificateErrorArgs(std::wstring uri, int status)
      : uri_(std::move(uri)), status_(static_cast<COREWEBVIEW2_WEB_ERROR_STATUS>(status)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2ServerCertificateErrorDetectedEventArgs)});
  }
  // The string is a fresh copy that the caller owns and releases with CoTaskMemFree, as for other
  // WebView2 string results; a null copy is reported as out of memory.
  HRESULT STDMETHODCALLTYPE get_RequestUri(LPWSTR* uri) override {
    log_call("ICoreWebView2ServerCertificateErrorDetectedEventArgs::get_RequestUri");
    *uri = co_task_copy(uri_);
    return *uri ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_ErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override {
    log_call("ICoreWebView2ServerCertificateErrorDetectedEventArgs::get_ErrorStatus");
    *status = status_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  get_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION* value) override {
    log_call("ICoreWebView2ServerCertificateErrorDetectedEventArgs::get_Action");
    *value = action_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  put_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION value) override {
    // Logged before the range check, so a rejected value appears in the log as well.
    log_call("ICoreWebView2ServerCertificateErrorDetectedEventArgs::put_Action " +
             std::to_string(static_cast<int>(value)));
    // The enum runs from ALWAYS_ALLOW (0) through CANCEL (1) to DEFAULT (2), so 3 or -1 is refused
    // and the action chosen earlier stays.
    if (value < COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_ALWAYS_ALLOW ||
        value > COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_DEFAULT) {
      return E_INVALIDARG;
    }
    action_ = value;
    return S_OK;
  }

  // For the double's own use: unlike get_Action it writes no log entry, so reading the outcome
  // does not look like a call by the host.
  [[nodiscard]] COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION action() const { return action_; }

 private:
  std::wstring uri_;
  COREWEBVIEW2_WEB_ERROR_STATUS status_;
  COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION action_ =
      COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_DEFAULT;
};

}  // namespace larkomir::webview2::runtime_double
