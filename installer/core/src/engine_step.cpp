/*
 * Turns the configured WebView2 install mode into the one step the setup carries out for the
 * engine, or into an error text when the setup cannot do it as configured. The mode is a variant,
 * and the branch for its held alternative picks the step's kind. Only a fixed runtime also carries
 * a path, normalised and checked here, so that later code can join it to the installation's
 * folder. The step's name is the text form that goes into the NSIS settings.
 */
#include "installer/engine_step.h"

#include <type_traits>

#include "installer/installed_files.h"
#include "installer/text.h"

namespace larkomir::installer {

std::string_view step_name(EngineStep::Kind kind) noexcept {
  switch (kind) {
    case EngineStep::Kind::download_bootstrapper:
      return "download_bootstrapper";
    case EngineStep::Kind::run_bootstrapper:
      return "run_bootstrapper";
    case EngineStep::Kind::run_offline_installer:
      return "run_offline_installer";
    case EngineStep::Kind::place_fixed_runtime:
      return "place_fixed_runtime";
    case EngineStep::Kind::skip:
      return "skip";
  }
  // Reached only by a value outside the enumeration; the switch has no default, so that a compiler
  // can warn about a kind without a case.
  return "skip";
}

std::expected<EngineStep, std::string> engine_step_for(const host::WebViewInstallMode& mode) {
  using Result = std::expected<EngineStep, std::string>;
  // Microsoft's installers are run only silently: an interactive one would ask the user questions
  // in the middle of the setup's own pages, and not at all in a silent setup.
  const auto silently = [](bool silent, EngineStep::Kind kind, std::string_view what) -> Result {
    // The path stays empty for these kinds.
    if (silent) return EngineStep{.kind = kind, .fixed_runtime_path = {}};
    return std::unexpected("the setup runs " + std::string(what) +
                           " silently only; an interactive one is not carried out");
  };
  return std::visit(
      [&](const auto& chosen) -> Result {
        using Mode = std::decay_t<decltype(chosen)>;
        if constexpr (std::is_same_v<Mode, host::DownloadBootstrapper>) {
          return silently(chosen.silent, EngineStep::Kind::download_bootstrapper,
                          "the downloaded WebView2 bootstrapper");
        } else if constexpr (std::is_same_v<Mode, host::EmbedBootstrapper>) {
          return silently(chosen.silent, EngineStep::Kind::run_bootstrapper,
                          "the WebView2 bootstrapper it carries");
        } else if constexpr (std::is_same_v<Mode, host::OfflineInstaller>) {
          return silently(chosen.silent, EngineStep::Kind::run_offline_installer,
                          "the WebView2 offline installer");
        } else if constexpr (std::is_same_v<Mode, host::SkipRuntimeInstall>) {
          return EngineStep{.kind = EngineStep::Kind::skip, .fixed_runtime_path = {}};
        } else {
          // A new alternative of the mode without a branch of its own stops the build here,
          // instead of being read as a path.
          static_assert(std::is_same_v<Mode, host::FixedRuntime>);
          // Installed beside the program, so only a path inside its folder can be carried out.
          auto path = wide_from_utf8(chosen.path.utf8());
          if (!path) return std::unexpected("the fixed runtime's path is not valid text");
          // Must come before the check, which takes backslashes as the only separator:
          // "runtime/x64" becomes "runtime\x64" and passes, while "../x64" becomes "..\x64" and is
          // refused.
          for (auto& c : *path) {
            if (c == L'/') c = L'\\';
          }
          if (!relative_file_path(*path)) {
            return std::unexpected(
                "the setup installs a fixed runtime inside the program's "
                "folder only; not at \"" +
                chosen.path.utf8() + "\"");
          }
          return EngineStep{.kind = EngineStep::Kind::place_fixed_runtime,
                            .fixed_runtime_path = std::move(*path)};
        }
      },
      mode);
}

}  // namespace larkomir::installer
