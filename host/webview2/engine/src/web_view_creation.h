// Creating a web view in a host window, in the engine's calling order.
#pragma once

#include <windows.h>

#include <expected>
#include <memory>

#include "host/platform.h"
#include "web_view.h"

namespace larkomir::webview2::engine {

class WebViewCreation {
 public:
  // Blocks until the controller exists or creation failed, dispatching the thread's messages
  // meanwhile; `events` may be called before this returns. Every failure names the call that
  // failed and its HRESULT.
  [[nodiscard]] static std::expected<std::unique_ptr<host::WebView>, host::Error> create(
      HWND window, const host::WebViewSpec& spec, const host::EngineStartValues& values,
      host::WebViewEventSink& events);
};

}  // namespace larkomir::webview2::engine
