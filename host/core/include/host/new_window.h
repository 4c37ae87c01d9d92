// Requests of a page for a new window (ICoreWebView2::add_NewWindowRequested), decided later on the
// event loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "host/geometry.h"
#include "url/url.h"

namespace larkomir::host {

class EventLoop;
class WebView;
class WebViewWindow;

// What the page asked for. `opener` keeps the engine's references to the requesting web view and
// its environment; whoever holds the features releases them by dropping it.
struct WindowFeatures {
  std::optional<PhysicalPoint> position;
  std::optional<PhysicalSize> size;
  std::shared_ptr<const void> opener;
};

struct NewWindowAllow {};  // the engine opens a pop-up window of its own
struct NewWindowDeny {};   // nothing opens
struct NewWindowCreate {   // this web view receives the new window's content
  std::shared_ptr<WebView> target;
};
using NewWindowResponse = std::variant<NewWindowAllow, NewWindowDeny, NewWindowCreate>;

// Takes the parsed address and the features by value. Called on the main thread.
using NewWindowHook = std::function<NewWindowResponse(url::Url, WindowFeatures)>;

// The engine's pending request, held by the WebView2 layer: event arguments plus the deferral.
// The host calls exactly one complete(), after set_handled and possibly set_new_window. An
// implementation completes the deferral in its destructor if complete() was never called, so that
// no request stays pending for ever.
class NewWindowRequest {
 public:
  virtual ~NewWindowRequest() = default;
  virtual void set_handled(
      bool handled) = 0;  // ICoreWebView2NewWindowRequestedEventArgs::put_Handled
  virtual void set_new_window(
      WebView& target) = 0;     // ::put_NewWindow with the target's ICoreWebView2
  virtual void complete() = 0;  // ICoreWebView2Deferral::Complete
};

// Posts the decision to `loop` and returns at once. Later, on the loop: an empty address is taken
// as "about:blank"; an address that does not parse is denied without asking the hook; otherwise
// the hook answers (an empty hook denies). Deny: handled, no new web view, completed. Allow: not
// handled, completed. Create: handled, the target handed over, completed (a create without a
// target is denied).
void request_new_window(EventLoop& loop, NewWindowHook hook, std::string address,
                        WindowFeatures features, std::unique_ptr<NewWindowRequest> request);

}  // namespace larkomir::host
