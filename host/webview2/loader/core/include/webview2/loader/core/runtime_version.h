// Version numbers of WebView2 runtimes ("a.b.c.d"), as the EdgeUpdate registrations and the
// runtime's version folders spell them.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace larkomir::webview2::loader {

struct RuntimeVersion {
  std::array<std::uint32_t, 4> parts{};

  // Part by part: libc++ 16 (the fuzzing build's library) gives std::array no operator<=> to
  // default to.
  friend constexpr std::strong_ordering operator<=>(const RuntimeVersion& left,
                                                    const RuntimeVersion& right) noexcept {
    for (std::size_t i = 0; i < left.parts.size(); ++i) {
      if (left.parts[i] != right.parts[i]) return left.parts[i] <=> right.parts[i];
    }
    return std::strong_ordering::equal;
  }
  friend constexpr bool operator==(const RuntimeVersion&, const RuntimeVersion&) = default;
};

// Exactly four dot-separated decimal numbers, each fitting 32 bits; anything else is no version.
[[nodiscard]] std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text);

// Runtimes older than this cannot host release SDK interfaces (WebView2 SDK 1.0.622.22 release
// notes), so the runtime search skips them.
inline constexpr RuntimeVersion minimum_runtime_version{{86, 0, 616, 0}};

// Microsoft's installation check for the `pv` value of an EdgeUpdate client registration: a runtime
// is installed only when `pv` holds a version greater than 0.0.0.0. A missing, empty or unparsable
// value, or 0.0.0.0 (left behind by an uninstall), means not installed.
[[nodiscard]] bool pv_means_installed(std::optional<std::wstring_view> pv);

}  // namespace larkomir::webview2::loader
