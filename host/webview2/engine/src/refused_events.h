// The events the program refuses every time, with no decision to take:
//
// ServerCertificateErrorDetected (ICoreWebView2_14): a TLS certificate that fails verification is
// never accepted. Every error is answered with the cancel action, so the request fails and the
// engine's own error page stays, with no way on to the site: an origin whose certificate fails is
// not the service's, and must not get the session or write into the web data. Once cancelled, the
// error (its address and status) goes to the host core, which may tell the user why.
//
// LaunchingExternalUriScheme (ICoreWebView2_18): a page, or any frame in it, asks to hand an
// address of another scheme (mailto:, a registered application's scheme) to the system. Every such
// launch is cancelled: no prompt of the engine, nothing started. Top-level navigations to those
// schemes never get this far: the navigation rule cancels them first.
#pragma once

#include <wrl/client.h>

#include "host/platform.h"
#include "webview2/abi/interfaces.h"

namespace larkomir::webview2::engine {

// The handlers, subscribed where the runtime offers their interfaces (host/engine_events.def).
[[nodiscard]] Microsoft::WRL::ComPtr<ICoreWebView2ServerCertificateErrorDetectedEventHandler>
certificate_error_refusal(host::WebViewEventSink& events);
[[nodiscard]] Microsoft::WRL::ComPtr<ICoreWebView2LaunchingExternalUriSchemeEventHandler>
external_launch_refusal();

}  // namespace larkomir::webview2::engine
