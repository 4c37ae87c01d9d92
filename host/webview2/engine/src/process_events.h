// The events the host's recovery hears: the rows of host/engine_events.def handled by
// process_events. Each handler only reports to the sink, which decides and posts whatever has to
// be done; nothing runs inside the engine's handler.
#pragma once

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

class ProcessEvents {
 public:
  // The rows of host/engine_events.def handled by process_events, each where the runtime offers
  // its interface; a refused subscription is handled as the table classes it (a warning: the page
  // is shown all the same, without recovery). NavigationCompleted reaches the sink only for the
  // navigation `allowed` names. `events` and `allowed` must outlive the subscriptions.
  [[nodiscard]] std::expected<void, host::Error> subscribe(const EventSources& sources,
                                                           host::WebViewEventSink& events,
                                                           host::AllowedNavigation& allowed);
  // The web view's and controller's events go; the environment's stay until reset().
  void unsubscribe_web_view() noexcept;
  void reset() noexcept;

 private:
  std::vector<win32_support::Subscription> web_view_events_;  // ProcessFailed, NavigationCompleted
  std::vector<win32_support::Subscription> environment_events_;  // BrowserProcessExited
};

}  // namespace larkomir::webview2::engine
