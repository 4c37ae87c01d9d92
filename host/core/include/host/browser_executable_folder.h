// "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", set while the host is built, before the engine is looked
// for, and only for an install mode that names a fixed runtime folder.
#pragma once

#include <optional>
#include <string_view>

#include "host/install_mode.h"
#include "host/path.h"

namespace larkomir::host {

inline constexpr std::string_view browser_executable_folder_variable =
    "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";

// The value to set, or nullopt to leave the variable alone. For a fixed runtime folder: the
// directory of `executable` joined with the folder (an absolute folder replaces it). No
// executable path, or one without a parent directory: nullopt, silently.
[[nodiscard]] std::optional<Path> browser_executable_folder(const WebViewInstallMode& mode,
                                                            const std::optional<Path>& executable);

}  // namespace larkomir::host
