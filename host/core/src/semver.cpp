/*
 * Takes version text such as "1.4.0-rc.1+build.7" apart from the back: the build part is cut off
 * at the first '+', then the pre-release at the first '-', and what is left must be three
 * dot-separated numbers. The helpers check one identifier or number at a time. The first part that
 * fails ends the parse with a config error that quotes the whole input, so a partly filled version
 * is not handed out.
 */
#include "host/semver.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace larkomir::host {
namespace {

bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) noexcept {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// True for empty text, so callers test for emptiness themselves.
bool all_digits(std::string_view text) noexcept {
  return std::all_of(text.begin(), text.end(), is_digit);
}

// A numeric identifier: digits, no leading zero unless it is "0", within 64 bits.
std::optional<std::uint64_t> numeric_identifier(std::string_view text) noexcept {
  if (text.empty() || !all_digits(text) || (text.size() > 1 && text.front() == '0')) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value past 64 bits is refused here: 18446744073709551615 still fits, 18446744073709551616
  // gives an out-of-range error.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Dot-separated, non-empty identifiers of [0-9A-Za-z-]; in a pre-release, numeric ones carry no
// leading zero.
bool valid_identifiers(std::string_view text, bool pre_release) noexcept {
  while (true) {
    const auto dot = text.find('.');
    // Without a further dot, substr takes the whole rest. A trailing dot, as in "rc.", leaves an
    // empty identifier for the next round, which refuses it.
    const auto identifier = text.substr(0, dot);
    if (identifier.empty() ||
        !std::all_of(identifier.begin(), identifier.end(), is_identifier_char)) {
      return false;
    }
    if (pre_release && all_digits(identifier) && identifier.size() > 1 &&
        identifier.front() == '0') {
      return false;
    }
    if (dot == std::string_view::npos) return true;
    text.remove_prefix(dot + 1);
  }
}

Error invalid(std::string_view text, std::string_view why) {
  std::string detail = "invalid semantic version \"";
  detail += text;
  detail += "\": ";
  detail += why;
  return {ErrorKind::config, std::move(detail)};
}

}  // namespace

std::expected<SemVer, Error> parse_semver(std::string_view text) {
  SemVer version;
  std::string_view rest = text;

  // The build part goes first because it may itself contain '-': "1.0.0+a-b" has the build "a-b"
  // and no pre-release.
  if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
    const auto build = rest.substr(plus + 1);
    if (!valid_identifiers(build, false)) return std::unexpected(invalid(text, "bad build part"));
    version.build = build;
    rest = rest.substr(0, plus);
  }
  if (const auto minus = rest.find('-'); minus != std::string_view::npos) {
    const auto pre_release = rest.substr(minus + 1);
    if (!valid_identifiers(pre_release, true)) {
      return std::unexpected(invalid(text, "bad pre-release part"));
    }
    version.pre_release = pre_release;
    rest = rest.substr(0, minus);
  }

  std::uint64_t* const parts[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto dot = rest.find('.');
    const bool last = i == 2;
    if (last != (dot == std::string_view::npos)) {
      return std::unexpected(invalid(text, "expected major.minor.patch"));
    }
    const auto number = numeric_identifier(rest.substr(0, dot));
    if (!number) return std::unexpected(invalid(text, "bad version number"));
    *parts[i] = *number;
    if (!last) rest.remove_prefix(dot + 1);
  }
  return version;
}

}  // namespace larkomir::host
