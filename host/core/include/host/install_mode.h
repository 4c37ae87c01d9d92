// How an installer provides the WebView2 Runtime. At run time only a fixed runtime folder matters:
// it makes the host point the engine at that folder (see browser_executable_folder.h).
#pragma once

#include <variant>

#include "host/path.h"

namespace larkomir::host {

struct DownloadBootstrapper {
  bool silent = true;
  friend bool operator==(const DownloadBootstrapper&, const DownloadBootstrapper&) = default;
};
struct EmbedBootstrapper {
  bool silent = true;
  friend bool operator==(const EmbedBootstrapper&, const EmbedBootstrapper&) = default;
};
struct OfflineInstaller {
  bool silent = true;
  friend bool operator==(const OfflineInstaller&, const OfflineInstaller&) = default;
};
struct FixedRuntime {
  Path path;  // relative to the executable's directory, or absolute
  friend bool operator==(const FixedRuntime&, const FixedRuntime&) = default;
};
struct SkipRuntimeInstall {
  friend bool operator==(const SkipRuntimeInstall&, const SkipRuntimeInstall&) = default;
};

using WebViewInstallMode = std::variant<DownloadBootstrapper, EmbedBootstrapper, OfflineInstaller,
                                        FixedRuntime, SkipRuntimeInstall>;

}  // namespace larkomir::host
