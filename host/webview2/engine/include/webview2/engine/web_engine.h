// The host's web engine on Windows: Microsoft Edge WebView2, started through our loader.
#pragma once

#include <functional>
#include <memory>

#include "host/platform.h"

namespace larkomir::webview2 {

// `show_missing_runtime_notice` is called by WebEngine::show_missing_runtime_notice (the task
// dialog shown when no runtime is installed) and returns when the user has closed it.
[[nodiscard]] std::unique_ptr<host::WebEngine> make_web_engine(
    std::function<void()> show_missing_runtime_notice);

}  // namespace larkomir::webview2
