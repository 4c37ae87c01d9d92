// AcceleratorKeyPressed's arguments: the key event (its kind, virtual key and physical status, as
// the key's window message carries them, or as the script gives them), and whether a handler
// marked it handled.
#pragma once

#include <windows.h>

#include "call_log.h"
#include "double_object.h"
#include "generated/stubs.h"

namespace larkomir::webview2::runtime_double {

class AcceleratorKeyPressedArgs
    : public DoubleObject<StubICoreWebView2AcceleratorKeyPressedEventArgs> {
 public:
  AcceleratorKeyPressedArgs(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtual_key,
                            const COREWEBVIEW2_PHYSICAL_KEY_STATUS& status)
      : kind_(kind), virtual_key_(virtual_key), status_(status) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return answer(iid, object, {__uuidof(ICoreWebView2AcceleratorKeyPressedEventArgs)});
  }
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* value) override {
    log_call("ICoreWebView2AcceleratorKeyPressedEventArgs::get_KeyEventKind");
    *value = kind_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* value) override {
    log_call("ICoreWebView2AcceleratorKeyPressedEventArgs::get_VirtualKey");
    *value = virtual_key_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* value) override {
    log_call("ICoreWebView2AcceleratorKeyPressedEventArgs::get_PhysicalKeyStatus");
    *value = status_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) override {
    log_call("ICoreWebView2AcceleratorKeyPressedEventArgs::get_Handled");
    *value = handled_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
    log_call(std::string{"ICoreWebView2AcceleratorKeyPressedEventArgs::put_Handled "} +
             (value ? "1" : "0"));
    handled_ = value;
    return S_OK;
  }

  [[nodiscard]] BOOL handled() const { return handled_; }

 private:
  COREWEBVIEW2_KEY_EVENT_KIND kind_;
  UINT virtual_key_;
  COREWEBVIEW2_PHYSICAL_KEY_STATUS status_{};
  BOOL handled_ = FALSE;
};

}  // namespace larkomir::webview2::runtime_double
