// The arguments of ProcessFailed, BrowserProcessExited and NavigationCompleted as the double raises
// them.
#pragma once

#include <windows.h>

#include "call_log.h"
#include "double_object.h"
#include "generated/stubs.h"

namespace larkomir::webview2::runtime_double {

// The kind is kept as a plain int so that a script can raise numbers the SDK's enum has no name
// for; the getter casts it back unchecked, so 99 reaches the host as 99.
class ProcessFailedArgs : public DoubleObject<StubICoreWebView2ProcessFailedEventArgs> {
 public:
  explicit ProcessFailedArgs(int kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    // Version 1 only, as an older runtime answers: a host must not need ...Args2.
    return answer(iid, object, {__uuidof(ICoreWebView2ProcessFailedEventArgs)});
  }
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override {
    // Logged before the null check, so a call with a null pointer shows in the log too; the other
    // getters here keep this order.
    log_call("ICoreWebView2ProcessFailedEventArgs::get_ProcessFailedKind");
    if (kind == nullptr) return E_POINTER;
    *kind = static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(kind_);  // future kinds included
    return S_OK;
  }

 private:
  int kind_;
};

// Takes no constructor arguments because both answers are constants: each object reports a failed
// exit, as after a crash, and the same process id.
class BrowserProcessExitedArgs
    : public DoubleObject<StubICoreWebView2BrowserProcessExitedEventArgs> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2BrowserProcessExitedEventArgs)});
  }
  HRESULT STDMETHODCALLTYPE
  get_BrowserProcessExitKind(COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND* kind) override {
    log_call("ICoreWebView2BrowserProcessExitedEventArgs::get_BrowserProcessExitKind");
    if (kind == nullptr) return E_POINTER;
    *kind = COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_FAILED;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* id) override {
    log_call("ICoreWebView2BrowserProcessExitedEventArgs::get_BrowserProcessId");
    if (id == nullptr) return E_POINTER;
    *id = 4242;
    return S_OK;
  }
};

// The three values are stored independently and returned as given. Nothing here ties them
// together, so the code that creates the object must pass a matching set: a cancelled navigation,
// for example, needs FALSE together with the OPERATION_CANCELED status.
class NavigationCompletedArgs : public DoubleObject<StubICoreWebView2NavigationCompletedEventArgs> {
 public:
  NavigationCompletedArgs(UINT64 id, BOOL success, int status)
      : id_(id), success_(success), status_(status) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2NavigationCompletedEventArgs)});
  }
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* success) override {
    log_call("ICoreWebView2NavigationCompletedEventArgs::get_IsSuccess");
    if (success == nullptr) return E_POINTER;
    *success = success_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override {
    log_call("ICoreWebView2NavigationCompletedEventArgs::get_WebErrorStatus");
    if (status == nullptr) return E_POINTER;
    *status = static_cast<COREWEBVIEW2_WEB_ERROR_STATUS>(status_);
    return S_OK;
  }
  // Lets a host match this completion to the NavigationStarting that carried the same id.
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    log_call("ICoreWebView2NavigationCompletedEventArgs::get_NavigationId");
    if (id == nullptr) return E_POINTER;
    *id = id_;
    return S_OK;
  }

 private:
  UINT64 id_;
  BOOL success_;
  // An int, cast only in the getter, so a status number from the script needs no check against the
  // enum.
  int status_;  // COREWEBVIEW2_WEB_ERROR_STATUS
};

}  // namespace larkomir::webview2::runtime_double
