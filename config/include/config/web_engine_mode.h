// The web-engine installation mode by the name the build is given (LARKOMIR_WEBVIEW_INSTALL_MODE),
// and the one this build was given.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "host/install_mode.h"

namespace larkomir::config {

// "download-bootstrapper", "embed-bootstrapper", "offline-installer", "fixed-runtime" (with
// `fixed_runtime_path`, a relative path of plain names inside the program's folder) or "skip";
// any other name, or a fixed path that could reach outside that folder, is refused with why.
[[nodiscard]] std::expected<host::WebViewInstallMode, std::string> web_engine_mode_named(
    std::string_view name, std::string_view fixed_runtime_path);

// The mode this build was configured with.
[[nodiscard]] std::expected<host::WebViewInstallMode, std::string> configured_web_engine_mode();

}  // namespace larkomir::config
