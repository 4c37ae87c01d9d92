// Failures of the WebView2 calls, as the host's webview errors: where it failed and the HRESULT.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "host/error.h"

namespace larkomir::webview2::engine {

// "0x80004005".
[[nodiscard]] std::string hresult_text(HRESULT result);

// "<place> failed: HRESULT 0x…".
[[nodiscard]] host::Error web_view_failure(std::string_view place, HRESULT result);

// For calls whose failure changes nothing we could still do: a warning through the host's logging
// facade when `result` is a failure. Never throws, so it is safe inside COM and window callbacks.
void warn_on_failure(std::string_view target, std::string_view place, HRESULT result) noexcept;

}  // namespace larkomir::webview2::engine
