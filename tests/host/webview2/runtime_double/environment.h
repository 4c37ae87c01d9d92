// The environment (ICoreWebView2Environment up to ICoreWebView2Environment10) that the entry point
// hands out: controller options, controllers, and BrowserProcessExited after a browser crash.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include "generated/stubs.h"

namespace larkomir::webview2::runtime_double {

// The environment created for this user data folder (may be null).
[[nodiscard]] Microsoft::WRL::ComPtr<ICoreWebView2Environment> make_environment(
    LPCWSTR user_data_folder);

}  // namespace larkomir::webview2::runtime_double
