// The host's web engine on Windows: Microsoft Edge WebView2, started through our loader.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "host/platform.h"

namespace larkomir::webview2::engine {

// The engine of Larkomir.exe: without a runtime, WebEngine::show_missing_runtime_notice shows the
// task dialog of webview2/notice/missing_runtime_notice.h.
[[nodiscard]] std::unique_ptr<host::WebEngine> make_web_engine();

// The same with another notice (test builds): `show_missing_runtime_notice`, given the window
// that owns it, returns when the user has closed it.
[[nodiscard]] std::unique_ptr<host::WebEngine> make_web_engine(
    std::function<void(HWND owner)> show_missing_runtime_notice);

}  // namespace larkomir::webview2::engine
