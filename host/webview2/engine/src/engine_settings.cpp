#include "engine_settings.h"

#include <wrl/client.h>

#include "failure.h"
#include "host/engine_calls.h"

namespace larkomir::webview2 {
namespace {

using Microsoft::WRL::ComPtr;

// Queries `Interface` and calls `setter` on it. S_FALSE: the runtime does not offer the interface.
template <class Interface>
HRESULT set_through(ICoreWebView2Settings& settings,
                    HRESULT (STDMETHODCALLTYPE Interface::*setter)(BOOL), bool value) {
  ComPtr<Interface> newer;
  if (FAILED(settings.QueryInterface(IID_PPV_ARGS(&newer))) || !newer) return S_FALSE;
  return (newer.Get()->*setter)(value ? TRUE : FALSE);
}

struct Setter {
  const char* name;
  HRESULT (*apply)(ICoreWebView2Settings&, bool);
};

Setter setter_of(host::EngineSetting setting) {
  using host::EngineSetting;
  switch (setting) {
    case EngineSetting::status_bar:
      return {"ICoreWebView2Settings::put_IsStatusBarEnabled",
              [](ICoreWebView2Settings& s, bool v) {
                return s.put_IsStatusBarEnabled(v ? TRUE : FALSE);
              }};
    case EngineSetting::default_context_menus:
      return {"ICoreWebView2Settings::put_AreDefaultContextMenusEnabled",
              [](ICoreWebView2Settings& s, bool v) {
                return s.put_AreDefaultContextMenusEnabled(v ? TRUE : FALSE);
              }};
    case EngineSetting::zoom_control:
      return {"ICoreWebView2Settings::put_IsZoomControlEnabled",
              [](ICoreWebView2Settings& s, bool v) {
                return s.put_IsZoomControlEnabled(v ? TRUE : FALSE);
              }};
    case EngineSetting::dev_tools:
      return {"ICoreWebView2Settings::put_AreDevToolsEnabled",
              [](ICoreWebView2Settings& s, bool v) {
                return s.put_AreDevToolsEnabled(v ? TRUE : FALSE);
              }};
    case EngineSetting::script:
      return {"ICoreWebView2Settings::put_IsScriptEnabled", [](ICoreWebView2Settings& s, bool v) {
                return s.put_IsScriptEnabled(v ? TRUE : FALSE);
              }};
    case EngineSetting::general_autofill:
      return {"ICoreWebView2Settings4::put_IsGeneralAutofillEnabled",
              [](ICoreWebView2Settings& s, bool v) {
                return set_through(s, &ICoreWebView2Settings4::put_IsGeneralAutofillEnabled, v);
              }};
    case EngineSetting::pinch_zoom:
      return {"ICoreWebView2Settings5::put_IsPinchZoomEnabled",
              [](ICoreWebView2Settings& s, bool v) {
                return set_through(s, &ICoreWebView2Settings5::put_IsPinchZoomEnabled, v);
              }};
    case EngineSetting::swipe_navigation:
      return {"ICoreWebView2Settings6::put_IsSwipeNavigationEnabled",
              [](ICoreWebView2Settings& s, bool v) {
                return set_through(s, &ICoreWebView2Settings6::put_IsSwipeNavigationEnabled, v);
              }};
    case EngineSetting::non_client_region_support:
      return {"ICoreWebView2Settings9::put_IsNonClientRegionSupportEnabled",
              [](ICoreWebView2Settings& s, bool v) {
                return set_through(s, &ICoreWebView2Settings9::put_IsNonClientRegionSupportEnabled,
                                   v);
              }};
  }
  return {"unknown engine setting", [](ICoreWebView2Settings&, bool) { return E_INVALIDARG; }};
}

}  // namespace

std::expected<void, host::Error> apply_engine_settings(
    ICoreWebView2Settings& settings, std::span<const host::EngineSettingValue> values) {
  for (const auto& [setting, value] : values) {
    const auto setter = setter_of(setting);
    const HRESULT result = setter.apply(settings, value);
    if (FAILED(result) && host::failure_ends_start({setting, value})) {
      return std::unexpected(web_view_failure(setter.name, result));
    }
    warn_on_failure("webview2::settings", setter.name, result);
  }
  return {};
}

}  // namespace larkomir::webview2
