// Failures of the WebView2 calls, as the host's webview errors: where it failed and the HRESULT.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "host/error.h"

namespace larkomir::webview2 {

// "0x80004005".
[[nodiscard]] std::string hresult_text(HRESULT result);

// "<place> failed: HRESULT 0x…".
[[nodiscard]] host::Error webview_failure(std::string_view place, HRESULT result);

}  // namespace larkomir::webview2
