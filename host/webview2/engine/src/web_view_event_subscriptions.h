// The engine's events of one web view, subscribed for the host core's WebViewEventSink: each
// handler reads what the event carries, asks the sink, and writes the sink's decision back.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <expected>
#include <vector>

#include "engine_event.h"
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

  // The rows of host/engine_events.def handled by web_view_events, each where the runtime offers
  // its interface. Not FrameNavigationStarting (frames load any address), PermissionRequested (the
  // engine's own prompts answer) or DocumentTitleChanged (the window's title is fixed). `events`
  // must outlive the subscription; the environment is the opener reference handed out with a new
  // window's features.
  [[nodiscard]] std::expected<void, host::Error> subscribe(const EventSources& sources,
                                                           host::WebViewEventSink& events);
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
