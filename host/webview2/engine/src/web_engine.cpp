/*
 * Puts WebView2 behind the host's engine interface: it looks for a runtime, tells the user when
 * one is missing, and hands the building of web views to WebViewCreation. The notice is a function
 * fixed at construction, so the factory without arguments wraps the built-in notice and passes it
 * to the other factory. The engine object holds no other state.
 */
#include "webview2/engine/web_engine.h"

#include <utility>

#include "failure.h"
#include "web_view_creation.h"
#include "webview2/loader/win32/loader.h"
#include "webview2/notice/missing_runtime_notice.h"

namespace larkomir::webview2::engine {
namespace {

class WebView2Engine final : public host::WebEngine {
 public:
  explicit WebView2Engine(std::function<void(HWND owner)> show_missing_runtime_notice)
      : show_missing_runtime_notice_(std::move(show_missing_runtime_notice)) {}

  bool find_runtime(const std::optional<host::Path>& fixed_folder) override {
    try {
      const std::wstring folder = fixed_folder ? fixed_folder->native() : L"";
      // Null stands for "no folder named". The wide string is a local so that its pointer stays
      // valid for the whole search.
      return loader::win32::find_webview2_runtime(fixed_folder ? folder.c_str() : nullptr)
          .has_value();
    } catch (...) {
      return false;  // out of memory while looking: as good as no runtime
    }
  }

  void show_missing_runtime_notice(void* owner) override {
    // Calling an empty std::function throws, so one passed to the factory simply shows nothing.
    if (show_missing_runtime_notice_) show_missing_runtime_notice_(static_cast<HWND>(owner));
  }

  std::expected<std::unique_ptr<host::WebView>, host::Error> create_web_view(
      host::NativeWindow& window, const host::WebViewSpec& spec,
      const host::EngineStartValues& values, host::WebViewEventSink& events) override {
    return WebViewCreation::create(static_cast<HWND>(window.native_handle()), spec, values, events);
  }

 private:
  std::function<void(HWND owner)> show_missing_runtime_notice_;
};

}  // namespace

std::unique_ptr<host::WebEngine> make_web_engine() {
  return make_web_engine([](HWND owner) {
    warn_on_failure("webview2::engine", "showing the missing-runtime notice",
                    notice::show_missing_runtime_notice(owner));
  });
}

std::unique_ptr<host::WebEngine> make_web_engine(
    std::function<void(HWND owner)> show_missing_runtime_notice) {
  return std::make_unique<WebView2Engine>(std::move(show_missing_runtime_notice));
}

}  // namespace larkomir::webview2::engine
