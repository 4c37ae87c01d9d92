// The engine's events of one web view, subscribed for the host core's WebViewEventSink: each
// handler reads what the event carries, asks the sink, and writes the sink's decision back.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <expected>
#include <vector>

#include "host/allowed_navigation.h"
#include "host/error.h"
#include "host/platform.h"
#include "webview2/abi/interfaces.h"
#include "win32_support/subscription.h"

namespace larkomir::webview2::engine {

class WebViewEventSubscriptions {
 public:
  WebViewEventSubscriptions() = default;
  WebViewEventSubscriptions(const WebViewEventSubscriptions&) = delete;
  WebViewEventSubscriptions& operator=(const WebViewEventSubscriptions&) = delete;
  ~WebViewEventSubscriptions() { unsubscribe(); }

  // NavigationStarting, NewWindowRequested, WebMessageReceived, WindowCloseRequested,
  // DownloadStarting when the runtime offers ICoreWebView2_4, ServerCertificateErrorDetected
  // (ICoreWebView2_14) and LaunchingExternalUriScheme (ICoreWebView2_18) likewise. Not
  // FrameNavigationStarting (frames load any address), PermissionRequested (the engine's own
  // prompts answer) or DocumentTitleChanged (the window's title is fixed). `events` must outlive
  // the subscription; `environment` is the opener reference handed out with a new window's
  // features.
  [[nodiscard]] std::expected<void, host::Error> subscribe(
      Microsoft::WRL::ComPtr<ICoreWebView2> web_view,
      Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment, host::WebViewEventSink& events);
  // Removes every handler subscribed; no sink call follows.
  void unsubscribe() noexcept;

  // The navigation NavigationStarting last let start, whose completion the host hears.
  [[nodiscard]] host::AllowedNavigation& allowed_navigation() noexcept {
    return allowed_navigation_;
  }

 private:
  host::AllowedNavigation allowed_navigation_;
  // Every handler subscribed, whatever its event: unsubscribe() cannot miss one.
  std::vector<win32_support::Subscription> subscriptions_;
};

}  // namespace larkomir::webview2::engine
