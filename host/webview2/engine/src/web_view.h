// One web view of this layer: the engine's controller and web view in a child window of a host
// window, with the host core's events subscribed and our drop target registered.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <memory>

#include "drop_target.h"
#include "host/platform.h"
#include "process_events.h"
#include "web_view_event_subscriptions.h"
#include "web_view_window.h"
#include "webview2/abi/interfaces.h"
#include "win32_support/owners.h"

namespace larkomir::webview2::engine {

class WebView2WebView final : public host::WebView {
 public:
  WebView2WebView() = default;
  WebView2WebView(const WebView2WebView&) = delete;
  WebView2WebView& operator=(const WebView2WebView&) = delete;
  // No sink call after this: the events are removed first, then the controller is closed
  // (ICoreWebView2Controller::Close, which ends the engine's windows), then our window goes.
  ~WebView2WebView() override;

  [[nodiscard]] ICoreWebView2* core() const noexcept { return web_view_.Get(); }

  void reload() override;
  void navigate(std::string_view uri) override;
  void close() override;
  void probe(std::function<void()> answered) override;

 private:
  friend class WebViewCreation;

  // The one teardown, for close() and the destructor: the events removed first, then the drop
  // targets and the controller, which ends the engine's windows. The environment's events go
  // only with the web view itself.
  void tear_down(bool with_environment_events) noexcept;

  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
  std::unique_ptr<WebViewWindow> window_;
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
  Microsoft::WRL::ComPtr<ICoreWebView2> web_view_;
  WebViewEventSubscriptions events_;
  ProcessEvents process_events_;
  DropTargets drop_targets_;
};

}  // namespace larkomir::webview2::engine
