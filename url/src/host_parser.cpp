#include "host_parser.h"

#include <array>
#include <cstdint>

#include "code_points.h"
#include "ipv4.h"
#include "ipv6.h"
#include "percent_encoding.h"
#include "url/idna.h"

namespace url::detail {
namespace {

// https://url.spec.whatwg.org/#concept-opaque-host-parser
std::expected<HostKind, ParseError> append_opaque_host(std::string& out, std::string_view input) {
  // 1. If input contains a forbidden host code point, then return failure.
  for (const char c : input) {
    if (is_forbidden_host_code_point(c)) return std::unexpected(ParseError::invalid_host);
  }
  // 2. If input contains a code point that is not a URL code point and not U+0025 (%), or a
  //    U+0025 (%) not followed by two ASCII hex digits: validation errors only.
  // 3. Return the result of running UTF-8 percent-encode on input using the C0 control
  //    percent-encode set.
  append_percent_encoded(out, input, EncodeSet::c0_control);
  return input.empty() ? HostKind::empty : HostKind::opaque;
}

// Appends "domain to ASCII" of `input` when that is just its ASCII lower-casing: ASCII and
// nothing to percent-decode (see domain_to_ascii for why "xn--" labels need nothing more).
// Returns false, with `out` as it was, for any other input, and for a domain that holds a
// forbidden domain code point, which fails either way.
bool append_plain_ascii_domain(std::string& out, std::string_view input) {
  static constexpr std::uint8_t upper = 1, other = 2;  // other: not simply copied
  static constexpr auto byte_classes = [] {
    std::array<std::uint8_t, 256> classes{};
    for (std::size_t b = 0; b < classes.size(); ++b) {
      const char c = static_cast<char>(b);
      if (b >= 0x80 || is_forbidden_domain_code_point(c)) classes[b] = other;
      if (c >= 'A' && c <= 'Z') classes[b] = upper;
    }
    return classes;
  }();
  const std::size_t start = out.size();
  out.append(input);
  char* const domain = out.data() + start;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const std::uint8_t byte_class = byte_classes[static_cast<unsigned char>(domain[i])];
    if (byte_class == 0) continue;
    if (byte_class == other) {
      out.resize(start);
      return false;
    }
    domain[i] = to_ascii_lower(domain[i]);
  }
  return true;
}

}  // namespace

// https://url.spec.whatwg.org/#concept-host-parser
std::expected<HostKind, ParseError> append_host(std::string& out, std::string_view input,
                                                bool is_opaque) {
  // 1. If input starts with U+005B ([), then: if input does not end with U+005D (]), IPv6-
  //    unclosed validation error, return failure; return the result of IPv6 parsing input with
  //    its leading U+005B ([) and trailing U+005D (]) removed.
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::unexpected(ParseError::invalid_host);
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::unexpected(ParseError::invalid_host);
    out.push_back('[');
    append_ipv6(out, *address);
    out.push_back(']');
    return HostKind::ipv6;
  }
  // 2. If isOpaque is true, then return the result of opaque-host parsing input.
  if (is_opaque) return append_opaque_host(out, input);
  // 3. Assert: input is not the empty string.
  if (input.empty()) return std::unexpected(ParseError::host_missing);
  const std::size_t start = out.size();
  // NOTE: Steps 4 to 6 in short for the common case: "domain to ASCII" of an ASCII domain is its
  // ASCII lower-casing, so the domain is written straight into the buffer without the temporary
  // strings of the general path.
  if (!append_plain_ascii_domain(out, input)) {
    // 4. Let domain be the result of running UTF-8 decode without BOM on the percent-decoding
    //    of input. NOTE: domain_to_ascii decodes ill-formed UTF-8 to U+FFFD itself.
    const std::string domain = percent_decode(input);
    // 5. Let asciiDomain be the result of running domain to ASCII with domain and false.
    // 6. If asciiDomain is failure, then return failure.
    const auto ascii_domain = domain_to_ascii(domain, false);
    if (!ascii_domain) return std::unexpected(ParseError::invalid_host);
    // (Domain to ASCII, last step) If result contains a forbidden domain code point, domain-
    // invalid-code-point validation error, return failure. (The plain ASCII path has none.)
    for (const char c : *ascii_domain) {
      if (is_forbidden_domain_code_point(c)) return std::unexpected(ParseError::invalid_host);
    }
    out.append(*ascii_domain);
  }
  const std::string_view ascii_domain = std::string_view(out).substr(start);
  // 7. If asciiDomain ends in a number, then return the result of IPv4 parsing asciiDomain.
  if (ends_in_a_number(ascii_domain)) {
    const auto address = parse_ipv4(ascii_domain);
    if (!address) return std::unexpected(ParseError::invalid_host);
    out.resize(start);
    append_ipv4(out, *address);
    return HostKind::ipv4;
  }
  // 8. Return asciiDomain.
  return HostKind::domain;
}

}  // namespace url::detail
