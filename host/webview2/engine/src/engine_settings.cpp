#include "engine_settings.h"

#include <wrl/client.h>

#include <type_traits>

#include "failure.h"
#include "host/engine_calls.h"

namespace larkomir::webview2::engine {
namespace {

using Microsoft::WRL::ComPtr;
using Setter = HRESULT (*)(ICoreWebView2Settings&, bool);

constexpr std::string_view log_target = "webview2::settings";

// Calls `setter` on `Interface`, queried from `settings` unless it is the base interface.
// S_FALSE: the runtime does not offer the interface.
template <class Interface, HRESULT (STDMETHODCALLTYPE Interface::*setter)(BOOL)>
HRESULT set_through(ICoreWebView2Settings& settings, bool value) {
  if constexpr (std::is_same_v<Interface, ICoreWebView2Settings>) {
    return (settings.*setter)(value ? TRUE : FALSE);
  } else {
    ComPtr<Interface> newer;
    if (FAILED(settings.QueryInterface(IID_PPV_ARGS(&newer))) || !newer) return S_FALSE;
    return (newer.Get()->*setter)(value ? TRUE : FALSE);
  }
}

// Indexed by host::EngineSetting: both come from the same rows.
constexpr Setter setters[] = {
#define LARKOMIR_ENGINE_SETTING(name, interface, setter, value) \
  &set_through<interface, &interface::setter>,
#include "host/engine_settings.def"
#undef LARKOMIR_ENGINE_SETTING
};
static_assert(std::size(setters) == host::engine_setting_count);

}  // namespace

std::expected<void, host::Error> apply_engine_settings(
    ICoreWebView2Settings& settings, std::span<const host::EngineSettingValue> values) {
  for (const auto& [setting, value] : values) {
    const auto index = static_cast<std::size_t>(setting);
    const auto name = host::setter_name(setting);
    const HRESULT result =
        index < std::size(setters) ? setters[index](settings, value) : E_INVALIDARG;
    LARKOMIR_RETURN_IF_FATAL((host::EngineSettingValue{setting, value}), name, result);
  }
  return {};
}

}  // namespace larkomir::webview2::engine
