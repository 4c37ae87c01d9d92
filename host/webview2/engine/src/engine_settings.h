// The web engine's settings, applied to a new web view in the order the host core gives them.
#pragma once

#include <expected>
#include <span>

#include "host/engine_settings.h"
#include "host/error.h"
#include "webview2/abi/interfaces.h"

namespace larkomir::webview2::engine {

// Each setting through the interface that carries it, queried from `settings`; a runtime without
// that interface (an older ICoreWebView2Settings chain) skips the setting silently. A setter that
// fails ends the web view's creation with the setter's name.
[[nodiscard]] std::expected<void, host::Error> apply_engine_settings(
    ICoreWebView2Settings& settings, std::span<const host::EngineSettingValue> values);

}  // namespace larkomir::webview2::engine
