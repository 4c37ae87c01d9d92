#include "common_url_parser.h"

#include <array>
#include <cstdint>
#include <string>

#include "code_points.h"

namespace url::detail {
namespace {

// What each byte may be in each part of a common URL. Bytes that trimming or tab and newline
// removal would touch (C0 controls, space), non-ASCII bytes and DEL are in none of the sets.
constexpr std::uint8_t host_byte = 1;      // A-Z (lower-cased), a-z, 0-9, '-', '.', '_'
constexpr std::uint8_t path_byte = 2;      // not percent-encoded in a path, not '/', '\\', '?', '#'
constexpr std::uint8_t query_byte = 4;     // not percent-encoded in a special query, not '#'
constexpr std::uint8_t fragment_byte = 8;  // not percent-encoded in a fragment

constexpr auto byte_classes = [] {
  std::array<std::uint8_t, 256> classes{};
  for (std::size_t b = 0x21; b < 0x7F; ++b) {
    const char c = static_cast<char>(b);
    int set = 0;
    if (is_ascii_alphanumeric(c) || c == '-' || c == '.' || c == '_') set |= host_byte;
    if (std::string_view("\"#<>?^`{}\\/").find(c) == std::string_view::npos) set |= path_byte;
    if (std::string_view("\"#<>'").find(c) == std::string_view::npos) set |= query_byte;
    if (std::string_view("\"<>`").find(c) == std::string_view::npos) set |= fragment_byte;
    classes[b] = static_cast<std::uint8_t>(set);
  }
  return classes;
}();

std::size_t skip(std::string_view input, std::size_t i, std::uint8_t set) noexcept {
  while (i < input.size() && (byte_classes[static_cast<unsigned char>(input[i])] & set) != 0) ++i;
  return i;
}

// The special schemes other than "file", with their default ports.
std::optional<std::uint16_t> special_scheme_default_port(std::string_view lower) noexcept {
  if (lower == "https" || lower == "wss") return 443;
  if (lower == "http" || lower == "ws") return 80;
  if (lower == "ftp") return 21;
  return std::nullopt;
}

// Four decimal numbers up to 255 without leading zeros, joined by '.': the IPv4 parser gives
// the address they write, and the IPv4 serializer writes it the same way.
bool is_serialized_ipv4(std::string_view host) noexcept {
  std::size_t i = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (i == host.size() || host[i] != '.') return false;
      ++i;
    }
    const std::size_t start = i;
    unsigned value = 0;
    while (i < host.size() && i - start < 3 && is_ascii_digit(host[i]))
      value = value * 10 + static_cast<unsigned>(host[i++] - '0');
    if (i == start || value > 255 || (host[start] == '0' && i - start > 1)) return false;
  }
  return i == host.size();
}

}  // namespace

std::optional<Url> CommonUrlParser::parse(std::string_view input) {
  // Scheme: ASCII letters, then "://" and no third slash or backslash (which the special
  // authority ignore slashes state would skip).
  std::size_t colon = 0;
  char scheme[5];
  while (colon < input.size() && colon < sizeof scheme && is_ascii_alpha(input[colon])) {
    scheme[colon] = to_ascii_lower(input[colon]);
    ++colon;
  }
  if (colon < 2 || input.substr(colon, 3) != "://") return std::nullopt;
  const auto default_port = special_scheme_default_port(std::string_view(scheme, colon));
  if (!default_port) return std::nullopt;

  // Host: an ASCII domain, lower-cased, whose last label does not start with a digit (so it does
  // not end in a number: an IPv4 number starts with a digit), or an IPv4 address as the IPv4
  // serializer writes it.
  const std::size_t host_start = colon + 3;
  const std::size_t host_end = skip(input, host_start, host_byte);
  if (host_end == host_start) return std::nullopt;
  const std::string_view host = input.substr(host_start, host_end - host_start);
  std::string_view last_label = host.ends_with('.') ? host.substr(0, host.size() - 1) : host;
  last_label = last_label.substr(last_label.rfind('.') + 1);
  const bool ends_in_digit_label = !last_label.empty() && is_ascii_digit(last_label.front());
  if (ends_in_digit_label && !is_serialized_ipv4(host)) return std::nullopt;

  // Port: up to five digits; none, or the default port, leaves the URL without one.
  std::size_t i = host_end;
  std::optional<std::uint16_t> port;
  if (i < input.size() && input[i] == ':') {
    const std::size_t digits_start = ++i;
    std::uint32_t value = 0;
    while (i < input.size() && is_ascii_digit(input[i]) && i - digits_start < 5) {
      value = value * 10 + static_cast<std::uint32_t>(input[i] - '0');
      ++i;
    }
    if (value > 0xFFFF) return std::nullopt;
    if (i > digits_start && value != *default_port) port = static_cast<std::uint16_t>(value);
  }

  // Path: segments of bytes that are not percent-encoded; none may be a dot segment, so none
  // starts with '.' or '%'.
  const std::size_t path_start = i;
  while (i < input.size() && input[i] == '/') {
    ++i;
    if (i < input.size() && (input[i] == '.' || input[i] == '%')) return std::nullopt;
    i = skip(input, i, path_byte);
  }
  const std::size_t path_end = i;
  std::size_t query = std::string_view::npos;
  if (i < input.size() && input[i] == '?') {
    query = i;
    i = skip(input, i + 1, query_byte);
  }
  std::size_t fragment = std::string_view::npos;
  if (i < input.size() && input[i] == '#') {
    fragment = i;
    i = skip(input, i + 1, fragment_byte);
  }
  if (i != input.size()) return std::nullopt;

  // The serialisation: the input with the scheme and host lower-cased, the port normalised and
  // an empty path written "/".
  Url url;
  std::string& out = url.buffer_;
  out.reserve(input.size() + 1);
  out.append(scheme, colon);
  out.append("://");
  url.scheme_end_ = static_cast<std::uint32_t>(colon);
  url.username_end_ = url.host_start_ = static_cast<std::uint32_t>(out.size());
  out.append(host);
  for (std::size_t j = url.host_start_; j < out.size(); ++j) out[j] = to_ascii_lower(out[j]);
  url.host_end_ = static_cast<std::uint32_t>(out.size());
  url.host_kind_ = ends_in_digit_label ? HostKind::ipv4 : HostKind::domain;
  if (port) {
    out.push_back(':');
    out.append(std::to_string(*port));
    url.port_ = port;
  }
  url.path_start_ = static_cast<std::uint32_t>(out.size());
  const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(out.size()) -
                               static_cast<std::ptrdiff_t>(path_start) +
                               (path_end == path_start ? 1 : 0);
  if (path_end == path_start) out.push_back('/');
  out.append(input.substr(path_start));
  if (query != std::string_view::npos)
    url.query_start_ = static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(query) + shift);
  if (fragment != std::string_view::npos)
    url.fragment_start_ = static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(fragment) + shift);
  return url;
}

}  // namespace url::detail
