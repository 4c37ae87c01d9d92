/*
 * Gives the host an empty web view whatever the arguments, so this step returns no host error.
 */
#include "frame_only_engine.h"

namespace larkomir::win32 {

std::expected<std::unique_ptr<host::WebView>, host::Error> FrameOnlyEngine::create_web_view(
    host::NativeWindow&, const host::WebViewSpec&, const host::EngineStartValues&,
    host::WebViewEventSink&) {
  return std::make_unique<host::WebView>();
}

}  // namespace larkomir::win32
