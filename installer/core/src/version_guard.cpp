/*
 * Finds the newest installed version that is newer than this one. parse_version turns the texts
 * into numbers, so that 1.10.0 ranks above 1.9.0, which a comparison of text would get wrong.
 */
#include "installer/version_guard.h"

#include <charconv>

namespace larkomir::installer {

std::optional<Version> parse_version(std::string_view text) {
  Version version{};
  std::size_t part = 0;
  for (;;) {
    // Also catches a trailing dot: after "1.2.3." there is a part still to read but no text left.
    if (part == version.size() || text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no sign or leading space for an unsigned value, and a part above 4294967295
    // is an error.
    if (error != std::errc{} || end == text.data()) return std::nullopt;
    version[part++] = value;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (text.empty()) break;
    if (text.front() != '.') return std::nullopt;
    text.remove_prefix(1);
  }
  // At least three parts are required; those not given stay zero.
  if (part < 3) return std::nullopt;
  return version;
}

std::string version_text(const Version& version) {
  std::string text;
  for (std::size_t i = 0; i < version.size(); ++i) {
    if (i > 0) text += '.';
    text += std::to_string(version[i]);
  }
  return text;
}

std::optional<std::string> newer_installed_version(std::string_view this_version,
                                                   std::span<const std::string> installed) {
  const auto ours = parse_version(this_version);
  if (!ours) return std::nullopt;
  std::optional<Version> newest;
  std::optional<std::string> newest_text;
  for (const auto& text : installed) {
    const auto version = parse_version(text);
    // Unreadable entries are skipped, and an equal version does not count as newer.
    if (!version || *version <= *ours) continue;
    if (!newest || *version > *newest) {
      newest = version;
      newest_text = text;
    }
  }
  return newest_text;
}

}  // namespace larkomir::installer
