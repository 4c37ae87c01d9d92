// A page's pending request for a new window, as the host core decides it later on the event loop:
// the event arguments and the deferral taken from them.
#pragma once

#include <wrl/client.h>

#include "host/new_window.h"
#include "webview2/abi/interfaces.h"

namespace larkomir::webview2::engine {

class PendingNewWindowRequest final : public host::NewWindowRequest {
 public:
  PendingNewWindowRequest(Microsoft::WRL::ComPtr<ICoreWebView2NewWindowRequestedEventArgs> args,
                          Microsoft::WRL::ComPtr<ICoreWebView2Deferral> deferral) noexcept;
  PendingNewWindowRequest(const PendingNewWindowRequest&) = delete;
  PendingNewWindowRequest& operator=(const PendingNewWindowRequest&) = delete;
  // A request that was never completed (its window went away before the decision ran) is
  // refused: handled, no new web view, completed. Leaving it unhandled would let the engine open
  // a pop-up of its own.
  ~PendingNewWindowRequest() override;

  void set_handled(bool handled) override;
  // `target` must be a web view of this layer; any other is ignored (the request then stays
  // handled without a new window, that is, refused).
  void set_new_window(host::WebView& target) override;
  // Completes the deferral and releases the arguments and the deferral; later calls do nothing.
  void complete() override;

 private:
  Microsoft::WRL::ComPtr<ICoreWebView2NewWindowRequestedEventArgs> args_;
  Microsoft::WRL::ComPtr<ICoreWebView2Deferral> deferral_;
};

}  // namespace larkomir::webview2::engine
