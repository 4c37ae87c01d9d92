// The events the host's recovery hears: ProcessFailed and NavigationCompleted of the web view,
// BrowserProcessExited of its environment. Each handler only reports to the sink, which decides
// and posts whatever has to be done; nothing runs inside the engine's handler.
#pragma once

#include <wrl/client.h>

#include "host/allowed_navigation.h"
#include "host/platform.h"
#include "webview2/abi/interfaces.h"
#include "win32_support/subscription.h"

namespace larkomir::webview2::engine {

class ProcessEvents {
 public:
  // A subscription the runtime refuses is a warning: the page is shown all the same, without
  // recovery. BrowserProcessExited needs ICoreWebView2Environment5. NavigationCompleted reaches
  // the sink only for the navigation `allowed` names. `events` and `allowed` must outlive the
  // subscriptions.
  void subscribe(const Microsoft::WRL::ComPtr<ICoreWebView2>& web_view,
                 const Microsoft::WRL::ComPtr<ICoreWebView2Environment>& environment,
                 host::WebViewEventSink& events, host::AllowedNavigation& allowed);
  // The web view's two events go; BrowserProcessExited stays until reset().
  void unsubscribe_web_view() noexcept;
  void reset() noexcept;

 private:
  win32_support::Subscription process_failed_;
  win32_support::Subscription navigation_completed_;
  win32_support::Subscription browser_process_exited_;
};

}  // namespace larkomir::webview2::engine
