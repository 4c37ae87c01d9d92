// A URL record and parser that follow the WHATWG URL Standard (https://url.spec.whatwg.org/).
//
// The record keeps its whole serialisation (the href) in one buffer, and every component as
// offsets into it, so that parsing allocates once:
//
//   https://user:pass@example.com:1234/foo/bar?baz#quux
//         |     |    |          |    |       |   |
//   scheme_end  |    host_start |    |       |   fragment_start
//       username_end    host_end     |       query_start
//                               path_start
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace url {

enum class HostKind : std::uint8_t { none, domain, ipv4, ipv6, opaque, empty };

// Why the basic URL parser returned failure.
enum class ParseError : std::uint8_t {
  missing_scheme_non_relative_url,  // no scheme, and no base URL it could be relative to
  invalid_host,                     // the host parser failed (IPv4, IPv6, domain, opaque host)
  invalid_port,                     // a port that is not a number or exceeds 65535
  invalid_credentials,              // credentials followed by no host ("https://user@/")
  host_missing,                     // a special URL with an empty host ("https:///", "http://:80")
  input_too_long,                   // the offsets are 32-bit: input or result over 1 GiB
};

[[nodiscard]] std::string_view describe(ParseError error) noexcept;

namespace detail {
class CommonUrlParser;
}  // namespace detail

class Url {
 public:
  // The URL API's getters (https://url.spec.whatwg.org/#api).
  [[nodiscard]] std::string_view href() const noexcept;
  [[nodiscard]] std::string_view protocol() const noexcept;  // "https:"
  [[nodiscard]] std::string_view username() const noexcept;
  [[nodiscard]] std::string_view password() const noexcept;
  [[nodiscard]] std::string_view host() const noexcept;       // hostname and ":port" if any
  [[nodiscard]] std::string_view hostname() const noexcept;   // serialised host, "" when none
  [[nodiscard]] std::string_view port_text() const noexcept;  // "" when no port
  [[nodiscard]] std::string_view pathname() const noexcept;
  [[nodiscard]] std::string_view search() const noexcept;  // "" or "?…", never "?" alone
  [[nodiscard]] std::string_view hash() const noexcept;    // "" or "#…", never "#" alone
  [[nodiscard]] std::string origin() const;                // ASCII serialisation, "null" if opaque

  // The URL record itself.
  [[nodiscard]] std::string_view scheme() const noexcept;  // "https"
  [[nodiscard]] bool has_credentials() const noexcept;
  // An empty password and an absent one are the same thing in the standard's record.
  [[nodiscard]] bool has_password() const noexcept;
  [[nodiscard]] HostKind host_kind() const noexcept;
  [[nodiscard]] bool has_host() const noexcept;  // host is not null (it may be empty)
  // Absent when no port was written or it was the scheme's default port.
  [[nodiscard]] std::optional<std::uint16_t> port() const noexcept;
  // The port, or else the scheme's default port; absent for schemes without one.
  [[nodiscard]] std::optional<std::uint16_t> port_or_default() const noexcept;
  [[nodiscard]] bool has_opaque_path() const noexcept;
  [[nodiscard]] std::optional<std::string_view> query() const noexcept;     // without "?"
  [[nodiscard]] std::optional<std::string_view> fragment() const noexcept;  // without "#"
  [[nodiscard]] bool is_special() const noexcept;

 private:
  friend class Parser;
  friend class detail::CommonUrlParser;
  static constexpr std::uint32_t npos = UINT32_MAX;

  // Without a host, username_end_ == host_start_ == host_end_ == scheme_end_ + 1; a path that
  // would read as an authority is preceded by "/." in the buffer, outside [path_start_, …).
  std::string buffer_;
  std::uint32_t scheme_end_ = 0;  // index of the ':' after the scheme
  std::uint32_t username_end_ = 0;
  std::uint32_t host_start_ = 0;  // after "//" and any "user:pass@"
  std::uint32_t host_end_ = 0;    // ":port" follows when port_ is set
  std::uint32_t path_start_ = 0;
  std::uint32_t query_start_ = npos;     // index of '?', npos when the query is null
  std::uint32_t fragment_start_ = npos;  // index of '#', npos when the fragment is null
  std::optional<std::uint16_t> port_;
  HostKind host_kind_ = HostKind::none;
  bool opaque_path_ = false;
};

// The basic URL parser with an optional base URL. Input is UTF-8; ill-formed sequences decode
// to U+FFFD as the Encoding Standard's UTF-8 decode does.
[[nodiscard]] std::expected<Url, ParseError> parse(std::string_view input,
                                                   const Url* base = nullptr);

// The scheme's default port ("http" → 80, "https" → 443, "ws" → 80, "wss" → 443,
// "ftp" → 21), absent for every other scheme.
[[nodiscard]] std::optional<std::uint16_t> default_port(std::string_view scheme) noexcept;

}  // namespace url
