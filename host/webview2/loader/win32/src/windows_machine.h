// What the loader reads from Windows: environment variables, registry values, files and the
// process's identity, in the shapes the portable loader decisions take.
#pragma once

#include <optional>
#include <string>

#include "webview2/loader/core/loader_overrides.h"
#include "webview2/loader/core/runtime_search.h"

namespace larkomir::webview2::loader::win32 {

// An elevated process reads only the machine's policies (loader/core/elevated_overrides.h).
[[nodiscard]] loader::OverrideSources override_sources();
[[nodiscard]] loader::ChannelRegistration registration(loader::RegistryRoot root,
                                                       loader::ReleaseChannel channel);
[[nodiscard]] bool file_exists(const std::wstring& path);
[[nodiscard]] loader::AppIdentity app_identity();
// The directory of the running executable, without a trailing separator; empty if unknown.
[[nodiscard]] std::wstring executable_directory();

}  // namespace larkomir::webview2::loader::win32
