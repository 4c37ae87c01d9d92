// The controller options: profile, private mode and the default background colour, up to the
// scripted version of ICoreWebView2ControllerOptions.
#pragma once

#include <windows.h>

#include <string>

#include "call_log.h"
#include "describe.h"
#include "double_object.h"
#include "generated/stubs.h"
#include "script.h"

namespace larkomir::webview2::runtime_double {

// Stores what a host sets before it creates a controller. The setters log and keep the value
// without checking it; the interface getters log as well, while background() and describe() read
// the same fields without adding a line to the log.
class ControllerOptions : public DoubleObject<StubICoreWebView2ControllerOptions3> {
 public:
  // ICoreWebView2ControllerOptions up to the scripted version.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    static const IID versions[] = {__uuidof(ICoreWebView2ControllerOptions),
                                   __uuidof(ICoreWebView2ControllerOptions2),
                                   __uuidof(ICoreWebView2ControllerOptions3)};
    for (int version = 0; version < 3; ++version) {
      if (iid == versions[version]) {
        // With a scripted version of 1 only index 0 passes. Index 1 or 2 leaves the loop, is not
        // IUnknown either, and so gets a null object and E_NOINTERFACE, as an older runtime would
        // answer.
        if (version >= script().controller_options_version) break;
        return answer(iid, object, {iid});
      }
    }
    if (iid == IID_IUnknown) return answer(iid, object, {});
    if (object != nullptr) *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) override {
    log_call("ICoreWebView2ControllerOptions3::get_DefaultBackgroundColor");
    *color = background_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) override {
    log_call("ICoreWebView2ControllerOptions3::put_DefaultBackgroundColor " + color_text(color));
    background_ = color;
    return S_OK;
  }
  [[nodiscard]] COREWEBVIEW2_COLOR background() const { return background_; }
  HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR* value) override {
    log_call("ICoreWebView2ControllerOptions::get_ProfileName");
    *value = co_task_copy(profile_name_);
    // Null here means only that the allocation failed: an unset name still yields an allocated
    // empty string. The caller owns the copy and frees it with CoTaskMemFree.
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE put_ProfileName(LPCWSTR value) override {
    log_call("ICoreWebView2ControllerOptions::put_ProfileName " + utf8(value));
    // A wstring cannot be assigned from a null pointer, so null is stored as an empty name. The
    // two differ only in the log line above, which shows "(null)" for null.
    profile_name_ = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* value) override {
    log_call("ICoreWebView2ControllerOptions::get_IsInPrivateModeEnabled");
    *value = in_private_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsInPrivateModeEnabled(BOOL value) override {
    log_call("ICoreWebView2ControllerOptions::put_IsInPrivateModeEnabled " + flag(value));
    in_private_ = value;
    return S_OK;
  }

  // Untouched options read: private 1 profile "" background A 255 R 255 G 255 B 255.
  [[nodiscard]] std::string describe() const {
    return "private " + flag(in_private_) + " profile \"" + utf8(profile_name_.c_str()) +
           "\" background " + color_text(background_);
  }

 private:
  std::wstring profile_name_;
  // The fields run alpha, red, green, blue, so the first 255 makes the colour opaque.
  COREWEBVIEW2_COLOR background_{255, 255, 255, 255};  // the runtime's default: white
  // The runtime's default is off; the double starts on so that a host which never sets it is
  // seen in the log.
  BOOL in_private_ = TRUE;
};

}  // namespace larkomir::webview2::runtime_double
