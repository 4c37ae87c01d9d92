// The runtime double's environment, controller options, controller, web view and settings,
// implemented on the generated stubs: what the window host calls is recorded with its arguments
// and answered as the runtime would; the rest is recorded as E_NOTIMPL.
#pragma once

#include <wrl/client.h>

#include <string>

#include "generated/stubs.h"

namespace larkomir::webview2::runtime_double {

// The environment created for this user data folder (may be null).
[[nodiscard]] Microsoft::WRL::ComPtr<ICoreWebView2Environment> make_environment(
    LPCWSTR user_data_folder);

// Deferrals handed out and neither completed nor, where the script says so, completed by their
// final release.
[[nodiscard]] int deferrals_outstanding() noexcept;

}  // namespace larkomir::webview2::runtime_double
