// NavigationStarting's arguments: the address, whether the user started it, its navigation id,
// whether it is a redirect, and whether the handlers cancelled it.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "call_log.h"
#include "describe.h"
#include "double_object.h"
#include "generated/stubs.h"

namespace larkomir::webview2::runtime_double {

// The handlers of a navigation share one such object: they read facts fixed at construction and
// can change only the cancel flag, which cancelled() gives to whoever raised the event.
class NavigationStartingArgs : public DoubleObject<StubICoreWebView2NavigationStartingEventArgs> {
 public:
  NavigationStartingArgs(std::wstring uri, BOOL user_initiated, UINT64 id, BOOL redirected)
      : uri_(std::move(uri)), user_initiated_(user_initiated), id_(id), redirected_(redirected) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2NavigationStartingEventArgs)});
  }
  // The caller gets a copy of its own to free; a null copy is reported as E_OUTOFMEMORY.
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    log_call("ICoreWebView2NavigationStartingEventArgs::get_Uri");
    *uri = co_task_copy(uri_);
    return *uri ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    log_call("ICoreWebView2NavigationStartingEventArgs::get_IsUserInitiated");
    *value = user_initiated_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override {
    log_call("ICoreWebView2NavigationStartingEventArgs::get_IsRedirected");
    *value = redirected_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override {
    log_call("ICoreWebView2NavigationStartingEventArgs::get_Cancel");
    *value = cancel_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
    log_call("ICoreWebView2NavigationStartingEventArgs::put_Cancel " + flag(value));
    // Handlers write in turn and the last write stands: TRUE from one followed by FALSE from the
    // next leaves the navigation uncancelled.
    cancel_ = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    log_call("ICoreWebView2NavigationStartingEventArgs::get_NavigationId");
    *id = id_;
    return S_OK;
  }

  // Final only once the last handler has returned; before that a later handler may still change
  // the answer.
  [[nodiscard]] BOOL cancelled() const { return cancel_; }

 private:
  std::wstring uri_;
  BOOL user_initiated_;
  UINT64 id_;
  BOOL redirected_;
  // A navigation that no handler touches goes ahead.
  BOOL cancel_ = FALSE;
};

}  // namespace larkomir::webview2::runtime_double
