// Code point classes of the WHATWG URL Standard (https://url.spec.whatwg.org/) and the Infra
// Standard, over bytes of well-formed UTF-8: every class the parser tests is ASCII, so a byte of
// a multi-byte sequence (>= 0x80) never belongs to one.
#pragma once

#include <string_view>

namespace url::detail {

inline constexpr int eof = -1;

[[nodiscard]] constexpr bool is_ascii_digit(int c) noexcept {
  return c >= '0' && c <= '9';
}
[[nodiscard]] constexpr bool is_ascii_alpha(int c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
[[nodiscard]] constexpr bool is_ascii_alphanumeric(int c) noexcept {
  return is_ascii_digit(c) || is_ascii_alpha(c);
}
[[nodiscard]] constexpr bool is_ascii_hex_digit(int c) noexcept {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
[[nodiscard]] constexpr char to_ascii_lower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
[[nodiscard]] constexpr int hex_value(int c) noexcept {
  if (is_ascii_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// "C0 control or space": what the parser trims from both ends of its input.
[[nodiscard]] constexpr bool is_c0_control_or_space(unsigned char c) noexcept {
  return c <= 0x20;
}
[[nodiscard]] constexpr bool is_ascii_tab_or_newline(char c) noexcept {
  return c == '\t' || c == '\n' || c == '\r';
}

// https://url.spec.whatwg.org/#forbidden-host-code-point
[[nodiscard]] constexpr bool is_forbidden_host_code_point(char c) noexcept {
  switch (c) {
    case '\0':
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// https://url.spec.whatwg.org/#forbidden-domain-code-point
[[nodiscard]] constexpr bool is_forbidden_domain_code_point(char c) noexcept {
  const auto byte = static_cast<unsigned char>(c);
  return is_forbidden_host_code_point(c) || byte <= 0x1F || c == '%' || byte == 0x7F;
}

// https://url.spec.whatwg.org/#windows-drive-letter
[[nodiscard]] constexpr bool is_windows_drive_letter(std::string_view s) noexcept {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

// https://url.spec.whatwg.org/#normalized-windows-drive-letter
[[nodiscard]] constexpr bool is_normalized_windows_drive_letter(std::string_view s) noexcept {
  return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}

// https://url.spec.whatwg.org/#start-with-a-windows-drive-letter
[[nodiscard]] constexpr bool starts_with_windows_drive_letter(std::string_view s) noexcept {
  // 1. Its length is greater than or equal to 2.
  // 2. Its first two code points are a Windows drive letter.
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  // 3. Its length is 2, or its third code point is U+002F (/), U+005C (\), U+003F (?), or U+0023.
  return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

// https://url.spec.whatwg.org/#special-scheme
[[nodiscard]] constexpr bool is_special_scheme(std::string_view scheme) noexcept {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

}  // namespace url::detail
