// What the setup does about the web engine, from the configuration's installation mode.
#pragma once

#include <expected>
#include <string>

#include "host/install_mode.h"

namespace larkomir::installer {

enum class EngineStep {
  download_bootstrapper_silently,  // Microsoft's bootstrapper, fetched when missing, run silently
  skip,                            // nothing: the program's own notice covers a missing runtime
};

// The step for a mode, or, for a mode that the setup does not carry out, the message that stops
// the build.
[[nodiscard]] std::expected<EngineStep, std::string> engine_step_for(
    const host::WebViewInstallMode& mode);

}  // namespace larkomir::installer
