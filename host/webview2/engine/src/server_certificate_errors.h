// ServerCertificateErrorDetected (ICoreWebView2_14): a TLS certificate that fails verification is
// never accepted. Every error is answered with the cancel action, so the request fails and the
// engine's own error page stays, with no way on to the site: an origin whose certificate fails is
// not the service's, and must not get the session or write into the web data.
#pragma once

#include <wrl/client.h>

#include <expected>

#include "webview2/abi/interfaces.h"
#include "win32_support/subscription.h"

namespace larkomir::webview2::engine {

// The handler subscribed; an inactive subscription when the runtime lacks ICoreWebView2_14. The
// failure is add_ServerCertificateErrorDetected's.
[[nodiscard]] std::expected<win32_support::Subscription, HRESULT> refuse_server_certificate_errors(
    const Microsoft::WRL::ComPtr<ICoreWebView2>& web_view);

}  // namespace larkomir::webview2::engine
