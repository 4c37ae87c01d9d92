// The built-in configuration: every value compiled in, nothing read from files, the registry or
// the environment. Only the default window icon is loaded, from the program's icon resource.
#pragma once

#include <expected>
#include <functional>
#include <string_view>

#include "host/config.h"
#include "host/error.h"
#include "host/icon.h"

namespace larkomir::config {

// Loads the default window icon from the program's own icon resource. The Windows entry point
// supplies it (LoadImageW, GetIconInfo, GetDIBits; see icon_pixels.h); it runs on the
// configuration thread.
using IconLoader = std::function<std::expected<host::Icon, host::Error>()>;

// Creates the configuration in this order: identity texts; host and packaging settings; the
// default window icon (a failed load leaves none and warns through the logging facade); the
// package information with the version text parsed as a semantic version; the empty permission
// table; the empty table of packaged pages. A version text that does not parse is a config error,
// which the entry point treats as fatal.
[[nodiscard]] std::expected<host::Config, host::Error> create_builtin_configuration(
    const IconLoader& load_default_window_icon);

// The same with another version text, so that a version that does not parse can be tried.
[[nodiscard]] std::expected<host::Config, host::Error> create_configuration(
    std::string_view version, const IconLoader& load_default_window_icon);

}  // namespace larkomir::config
