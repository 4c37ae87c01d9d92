// The Encoding Standard's UTF-8 decoder (https://encoding.spec.whatwg.org/#utf-8-decoder), with the
// error mode "replacement". The URL parser, "domain to ASCII" and the conversion of the program's
// texts to UTF-16 all decode through this one function, so ill-formed input is read the same way
// everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace url {

inline constexpr char32_t replacement_character = U'\uFFFD';

// Calls on_code_point(code_point, offset, length) for each well-formed sequence, with the bytes it
// stands on in `bytes`, and on_error() for each maximal ill-formed subpart: the place of one
// U+FFFD.
template <typename OnCodePoint, typename OnError>
constexpr void decode_utf8(std::string_view bytes, OnCodePoint&& on_code_point,
                           OnError&& on_error) {
  char32_t code_point = 0;
  std::uint32_t bytes_needed = 0;
  std::uint32_t bytes_seen = 0;
  unsigned lower_boundary = 0x80;
  unsigned upper_boundary = 0xBF;
  std::size_t sequence_start = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (bytes_needed == 0) {
      sequence_start = i;
      ++i;
      // 0x00 to 0x7F: return a code point whose value is byte.
      if (byte <= 0x7F) {
        on_code_point(char32_t{byte}, sequence_start, std::size_t{1});
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        bytes_needed = 1;
        code_point = byte & 0x1FU;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        // 0xE0: set lower boundary to 0xA0; 0xED: set upper boundary to 0x9F.
        if (byte == 0xE0) lower_boundary = 0xA0;
        if (byte == 0xED) upper_boundary = 0x9F;
        bytes_needed = 2;
        code_point = byte & 0x0FU;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        // 0xF0: set lower boundary to 0x90; 0xF4: set upper boundary to 0x8F.
        if (byte == 0xF0) lower_boundary = 0x90;
        if (byte == 0xF4) upper_boundary = 0x8F;
        bytes_needed = 3;
        code_point = byte & 0x07U;
      } else {
        on_error();
      }
      continue;
    }
    // A byte outside the boundaries ends the sequence as an error and is read again on its own
    // ("restore byte to ioQueue").
    if (byte < lower_boundary || byte > upper_boundary) {
      code_point = 0;
      bytes_needed = bytes_seen = 0;
      lower_boundary = 0x80;
      upper_boundary = 0xBF;
      on_error();
      continue;
    }
    ++i;
    lower_boundary = 0x80;
    upper_boundary = 0xBF;
    code_point = (code_point << 6U) | (byte & 0x3FU);
    if (++bytes_seen == bytes_needed) {
      on_code_point(code_point, sequence_start, std::size_t{bytes_needed} + 1);
      code_point = 0;
      bytes_needed = bytes_seen = 0;
    }
  }
  // The input ended inside a sequence: error.
  if (bytes_needed != 0) on_error();
}

// Calls on_code_point(code_point) for each scalar value of the decoded text, U+FFFD included.
template <typename OnCodePoint>
constexpr void decode_utf8(std::string_view bytes, OnCodePoint&& on_code_point) {
  decode_utf8(
      bytes, [&](char32_t code_point, std::size_t, std::size_t) { on_code_point(code_point); },
      [&] { on_code_point(replacement_character); });
}

}  // namespace url
