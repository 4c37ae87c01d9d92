// The events the host's recovery hears: ProcessFailed and NavigationCompleted of the web view,
// BrowserProcessExited of its environment. Each handler only reports to the sink, which decides
// and posts whatever has to be done; nothing runs inside the engine's handler.
#pragma once

#include <wrl/client.h>

#include <expected>
#include <vector>

#include "host/allowed_navigation.h"
#include "host/error.h"
#include "host/platform.h"
#include "webview2/abi/interfaces.h"
#include "win32_support/subscription.h"

namespace larkomir::webview2::engine {

class ProcessEvents {
 public:
  // A subscription the runtime refuses is handled as host/engine_calls.h classes it (a warning:
  // the page is shown all the same, without recovery). BrowserProcessExited needs
  // ICoreWebView2Environment5. NavigationCompleted reaches the sink only for the navigation
  // `allowed` names. `events` and `allowed` must outlive the subscriptions.
  [[nodiscard]] std::expected<void, host::Error> subscribe(
      const Microsoft::WRL::ComPtr<ICoreWebView2>& web_view,
      const Microsoft::WRL::ComPtr<ICoreWebView2Environment>& environment,
      host::WebViewEventSink& events, host::AllowedNavigation& allowed);
  // The web view's two events go; BrowserProcessExited stays until reset().
  void unsubscribe_web_view() noexcept;
  void reset() noexcept;

 private:
  std::vector<win32_support::Subscription> web_view_events_;  // ProcessFailed, NavigationCompleted
  std::vector<win32_support::Subscription> environment_events_;  // BrowserProcessExited
};

}  // namespace larkomir::webview2::engine
