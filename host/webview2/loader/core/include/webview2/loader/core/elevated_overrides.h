// An elevated process reads neither the WEBVIEW2_* environment variables nor the per-user (HKCU)
// policies, as Microsoft's loader does: otherwise a process without elevation could choose the
// runtime, data folder or browser arguments of an elevated one. The machine's (HKLM) policies
// still apply.
#pragma once

#include "webview2/loader/core/loader_overrides.h"

namespace larkomir::webview2::loader {

enum class ProcessElevation { standard, elevated };

// The sources the overrides are read from: all of them, or for an elevated process only the
// machine's policies (the others answer absent without being read).
[[nodiscard]] OverrideSources honoured_sources(OverrideSources sources, ProcessElevation elevation);

}  // namespace larkomir::webview2::loader
