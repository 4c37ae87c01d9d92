/*
 * Wraps the callbacks instead of filtering their results, so the restriction applies at each later
 * lookup.
 */
#include "webview2/loader/core/elevated_overrides.h"

#include <utility>

namespace larkomir::webview2::loader {

OverrideSources honoured_sources(OverrideSources sources, ProcessElevation elevation) {
  if (elevation == ProcessElevation::standard) return sources;
  return {
      [](std::wstring_view) -> std::optional<std::wstring> { return std::nullopt; },
      [policy = std::move(sources.policy)](
          const PolicyLocation& location) -> std::optional<std::wstring> {
        // Tested before the call, so a per-user location never reaches the wrapped reader, which
        // this lambda owns.
        if (location.root != RegistryRoot::local_machine) return std::nullopt;
        return policy(location);
      },
  };
}

}  // namespace larkomir::webview2::loader
