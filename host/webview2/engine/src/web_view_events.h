// The engine's events of one web view, subscribed for the host core's WebViewEventSink: each
// handler reads what the event carries, asks the sink, and writes the sink's decision back.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <expected>

#include "host/error.h"
#include "host/platform.h"
#include "webview2/abi.h"

namespace larkomir::webview2 {

class WebViewEvents {
 public:
  WebViewEvents() = default;
  WebViewEvents(const WebViewEvents&) = delete;
  WebViewEvents& operator=(const WebViewEvents&) = delete;
  ~WebViewEvents() { unsubscribe(); }

  // NavigationStarting, NewWindowRequested, WebMessageReceived, WindowCloseRequested, and
  // DownloadStarting when the runtime offers ICoreWebView2_4. Not FrameNavigationStarting (frames
  // load any address), PermissionRequested (the engine's own prompts answer) or
  // DocumentTitleChanged (the window's title is fixed). `events` must outlive the subscription;
  // `environment` is the opener reference handed out with a new window's features.
  [[nodiscard]] std::expected<void, host::Error> subscribe(
      Microsoft::WRL::ComPtr<ICoreWebView2> web_view,
      Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment, host::WebViewEventSink& events);
  // Removes every handler subscribed; no sink call follows.
  void unsubscribe() noexcept;

 private:
  Microsoft::WRL::ComPtr<ICoreWebView2> web_view_;
  Microsoft::WRL::ComPtr<ICoreWebView2_4> web_view_4_;
  EventRegistrationToken navigation_starting_{};
  EventRegistrationToken new_window_requested_{};
  EventRegistrationToken web_message_received_{};
  EventRegistrationToken window_close_requested_{};
  EventRegistrationToken download_starting_{};
  bool navigation_subscribed_ = false;
  bool new_window_subscribed_ = false;
  bool web_message_subscribed_ = false;
  bool close_subscribed_ = false;
  bool download_subscribed_ = false;
};

}  // namespace larkomir::webview2
