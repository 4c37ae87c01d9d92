/*
 * Maps each alternative of the installation mode to a setup step or to an error text, decided by
 * type at compile time inside one visitor.
 */
#include "installer/engine_step.h"

#include <type_traits>

namespace larkomir::installer {

std::expected<EngineStep, std::string> engine_step_for(const host::WebViewInstallMode& mode) {
  using Result = std::expected<EngineStep, std::string>;
  return std::visit(
      [](const auto& chosen) -> Result {
        using Mode = std::decay_t<decltype(chosen)>;
        if constexpr (std::is_same_v<Mode, host::DownloadBootstrapper>) {
          // The only mode whose answer also depends on a value: silent gives the step, anything
          // else an error.
          if (chosen.silent) return EngineStep::download_bootstrapper_silently;
          return std::unexpected(
              "the setup runs the downloaded WebView2 bootstrapper silently only; an interactive "
              "bootstrapper is not implemented");
        } else if constexpr (std::is_same_v<Mode, host::SkipRuntimeInstall>) {
          return EngineStep::skip;
        } else if constexpr (std::is_same_v<Mode, host::EmbedBootstrapper>) {
          return std::unexpected("embedding the WebView2 bootstrapper is not implemented");
        } else if constexpr (std::is_same_v<Mode, host::OfflineInstaller>) {
          return std::unexpected("the WebView2 offline installer is not implemented");
        } else {
          // A mode type added to the variant without a branch here stops the compilation instead
          // of being reported as a fixed runtime.
          static_assert(std::is_same_v<Mode, host::FixedRuntime>);
          return std::unexpected("shipping a fixed WebView2 runtime is not implemented");
        }
      },
      mode);
}

}  // namespace larkomir::installer
