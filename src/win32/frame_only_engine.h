// The web engine of the program until the WebView2 layer is in: the main window is the frame
// alone and shows its background colour where the web view will be.
#pragma once

#include "host/platform.h"

namespace larkomir::win32 {

class FrameOnlyEngine final : public host::WebEngine {
 public:
  // Nothing needs the runtime yet, so the start goes on as if it were there.
  [[nodiscard]] bool find_runtime() override { return true; }
  void show_missing_runtime_notice() override {}
  // A web view that holds nothing: the window keeps painting its background.
  [[nodiscard]] std::expected<std::unique_ptr<host::WebView>, host::Error> create_web_view(
      host::NativeWindow& window, const host::WebViewSpec& spec,
      const host::EngineStartValues& values, host::WebViewEventSink& events) override;
};

}  // namespace larkomir::win32
