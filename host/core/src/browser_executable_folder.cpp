/*
 * Resolves a fixed runtime's folder against the executable's directory; the result is nullopt for
 * another install mode, an unknown executable or a path without a parent.
 */
#include "host/browser_executable_folder.h"

namespace larkomir::host {

std::optional<Path> browser_executable_folder(const WebViewInstallMode& mode,
                                              const std::optional<Path>& executable) {
  const auto* fixed = std::get_if<FixedRuntime>(&mode);
  if (fixed == nullptr || !executable) return std::nullopt;
  const auto directory = executable->parent_path();
  if (directory.empty()) return std::nullopt;
  return directory / fixed->path;  // an absolute path replaces the directory
}

}  // namespace larkomir::host
