// What the setup does about the web engine, from the configuration's installation mode.
#pragma once

#include <expected>
#include <string>

#include "host/install_mode.h"

namespace larkomir::installer {

struct EngineStep {
  enum class Kind {
    download_bootstrapper,  // Microsoft's bootstrapper, fetched when missing, run silently
    run_bootstrapper,       // the bootstrapper the setup carries, run silently when missing
    run_offline_installer,  // the Evergreen Standalone Installer, carried or found beside the
                            // setup, run silently when missing
    place_fixed_runtime,    // a fixed-version runtime folder installed with the program's files
    skip,                   // nothing: the program's own notice covers a missing runtime
  };
  Kind kind = Kind::download_bootstrapper;
  // place_fixed_runtime: the folder inside the program's, with backslashes.
  std::wstring fixed_runtime_path;

  friend bool operator==(const EngineStep&, const EngineStep&) = default;
};

// The step's name in the setup script and the helper's command line ("download_bootstrapper").
[[nodiscard]] std::string_view step_name(EngineStep::Kind kind) noexcept;

// The step for a mode, or, for a mode that the setup does not carry out, the message that stops
// the build.
[[nodiscard]] std::expected<EngineStep, std::string> engine_step_for(
    const host::WebViewInstallMode& mode);

}  // namespace larkomir::installer
