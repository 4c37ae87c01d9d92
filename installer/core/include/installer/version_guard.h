// The downgrade guard: an older setup over a newer installation is refused (silently) or asked
// about. The installed version is read from the uninstall entry and from the installed program's
// own version record, so that an entry another setup has not written yet, or one that is gone,
// does not hide a newer program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace larkomir::installer {

using Version = std::array<std::uint32_t, 4>;

// "1.2.3" or "1.2.3.4" (missing parts are 0); nothing for anything else.
[[nodiscard]] std::optional<Version> parse_version(std::string_view text);

[[nodiscard]] std::string version_text(const Version& version);

// The newest of `installed` that is newer than `this_version`, as it was read; nothing when the
// setup may go ahead. Texts that are not versions are passed over.
[[nodiscard]] std::optional<std::string> newer_installed_version(
    std::string_view this_version, std::span<const std::string> installed);

}  // namespace larkomir::installer
