// Semantic versions (https://semver.org/spec/v2.0.0.html).
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "host/error.h"

namespace larkomir::host {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // without the '-', empty when none
  std::string build;        // without the '+', empty when none
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

// Parses a complete version text; anything else (leading zeros, empty identifiers, a leading 'v',
// surrounding spaces, numbers beyond 64 bits) is a config error.
[[nodiscard]] std::expected<SemVer, Error> parse_semver(std::string_view text);

}  // namespace larkomir::host
