/*
 * Parses four-part dotted version numbers and uses the result to judge whether a registered pv
 * value stands for an installed runtime. Text that does not parse is reported as nullopt, which
 * pv_means_installed treats as not installed.
 */
#include "webview2/loader/core/runtime_version.h"

#include <limits>

namespace larkomir::webview2::loader {

std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text) {
  RuntimeVersion version;
  std::size_t part = 0;
  std::size_t digits = 0;
  std::uint64_t value = 0;
  for (const wchar_t c : text) {
    if (c == L'.') {
      // Rejects an empty part, as in "1..2", and a fourth dot, which also keeps the index within
      // the four parts.
      if (digits == 0 || part == 3) return std::nullopt;
      version.parts[part++] = static_cast<std::uint32_t>(value);
      digits = 0;
      value = 0;
      continue;
    }
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    // Checked after each digit, so value is at most 4294967295 before the next multiplication and
    // cannot overflow its 64 bits.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    ++digits;
  }
  // The last part has no dot after it and is stored here; "130.0.2849" ends with part at 2 and is
  // refused.
  if (digits == 0 || part != 3) return std::nullopt;
  version.parts[3] = static_cast<std::uint32_t>(value);
  return version;
}

bool pv_means_installed(std::optional<std::wstring_view> pv) {
  if (!pv) return false;
  const auto version = parse_runtime_version(*pv);
  return version && *version > RuntimeVersion{};
}

}  // namespace larkomir::webview2::loader
