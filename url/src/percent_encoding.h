// Percent-encoding and -decoding (https://url.spec.whatwg.org/#percent-encoded-bytes).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace url::detail {

// The standard's percent-encode sets, as bits: each set contains the ones before it, except
// that the special-query set adds to the query set and the path set adds to the query set.
enum class EncodeSet : std::uint8_t {
  c0_control = 1 << 0,
  fragment = 1 << 1,
  query = 1 << 2,
  special_query = 1 << 3,
  path = 1 << 4,
  userinfo = 1 << 5,
};

namespace encode_table {
inline constexpr std::array<std::uint8_t, 256> percent_encode_sets = [] {
  constexpr std::uint8_t c0 = 1 << 0, fragment = 1 << 1, query = 1 << 2, special_query = 1 << 3,
                         path = 1 << 4, userinfo = 1 << 5;
  std::array<std::uint8_t, 256> sets{};
  constexpr std::uint8_t all = c0 | fragment | query | special_query | path | userinfo;
  // The C0 control percent-encode set: C0 controls and all code points greater than U+007E.
  for (int b = 0; b < 0x20; ++b) sets[static_cast<std::size_t>(b)] = all;
  for (int b = 0x7F; b < 0x100; ++b) sets[static_cast<std::size_t>(b)] = all;
  auto add = [&sets](char c, std::uint8_t bits) { sets[static_cast<unsigned char>(c)] |= bits; };
  // The fragment percent-encode set: space, ", <, >, `.
  for (char c : {' ', '"', '<', '>', '`'}) add(c, fragment);
  // The query percent-encode set: space, ", #, <, >; the path and userinfo sets build on it.
  for (char c : {' ', '"', '#', '<', '>'}) add(c, query | special_query | path | userinfo);
  // The special-query percent-encode set: the query set and '.
  add('\'', special_query);
  // The path percent-encode set: the query set and ?, ^, `, {, }.
  for (char c : {'?', '^', '`', '{', '}'}) add(c, path | userinfo);
  // The userinfo percent-encode set: the path set and /, :, ;, =, @, [ to ^, |.
  for (char c : {'/', ':', ';', '=', '@', '[', '\\', ']', '^', '|'}) add(c, userinfo);
  return sets;
}();
}  // namespace encode_table

[[nodiscard]] constexpr bool in_encode_set(unsigned char byte, EncodeSet set) noexcept {
  return (encode_table::percent_encode_sets[byte] & static_cast<std::uint8_t>(set)) != 0;
}

// Appends "%XX" for one byte, upper-case hex as the standard's percent-encode does.
void append_percent_encoded_byte(std::string& out, unsigned char byte);

// UTF-8 percent-encodes each code point of `utf8` (well-formed) that is in `set`: with UTF-8,
// encoding a code point is encoding each of its bytes.
void append_percent_encoded(std::string& out, std::string_view utf8, EncodeSet set);

// https://url.spec.whatwg.org/#percent-decode
[[nodiscard]] std::string percent_decode(std::string_view input);

}  // namespace url::detail
