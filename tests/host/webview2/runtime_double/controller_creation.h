// How the double completes a controller creation, as the runtime does: from the caller's message
// loop, optionally only once a file the test creates exists ("controller-waits-for"), and with
// E_ABORT delivered re-entrantly, before DestroyWindow returns, when the parent window is destroyed
// while the creation is pending.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <functional>

#include "generated/stubs.h"

namespace larkomir::webview2::runtime_double {

// `complete` runs at most once, from the message loop, unless the parent went first.
void start_controller_creation(
    HWND parent,
    Microsoft::WRL::ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> handler,
    std::function<void(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler&)> complete);

}  // namespace larkomir::webview2::runtime_double
