// LaunchingExternalUriScheme (ICoreWebView2_18): a page, or any frame in it, asks to hand an
// address of another scheme (mailto:, a registered application's scheme) to the system. Every such
// launch is cancelled: no prompt of the engine, nothing started. Top-level navigations to those
// schemes never get this far: the navigation rule cancels them first.
#pragma once

#include <wrl/client.h>

#include <expected>

#include "webview2/abi/interfaces.h"
#include "win32_support/subscription.h"

namespace larkomir::webview2::engine {

// The handler subscribed; an inactive subscription when the runtime lacks ICoreWebView2_18. The
// failure is add_LaunchingExternalUriScheme's.
[[nodiscard]] std::expected<win32_support::Subscription, HRESULT> cancel_external_uri_schemes(
    const Microsoft::WRL::ComPtr<ICoreWebView2>& web_view);

}  // namespace larkomir::webview2::engine
