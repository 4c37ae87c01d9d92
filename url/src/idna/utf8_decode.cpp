/*
 * Decodes in one pass with a small state machine. A lead byte sets how many continuation bytes
 * must follow and the range allowed for the next one; each continuation byte adds six bits.
 * Ill-formed input yields U+FFFD and decoding goes on.
 */
#include "utf8_decode.h"

#include <cstdint>

namespace url::idna {

std::u32string utf8_decode(std::string_view bytes) {
  constexpr char32_t kReplacement = 0xFFFD;
  std::u32string out;
  // No byte yields more than one code point, so this is enough.
  out.reserve(bytes.size());
  char32_t code_point = 0;
  int bytes_needed = 0;
  int bytes_seen = 0;
  std::uint8_t lower = 0x80;
  std::uint8_t upper = 0xBF;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (bytes_needed == 0) {
      ++i;
      if (byte <= 0x7F) {
        out.push_back(byte);
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        bytes_needed = 1;
        code_point = byte & 0x1FU;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        // The narrowed bounds exclude overlong forms (after E0 and F0), surrogates (ED) and values
        // above U+10FFFF (F4).
        if (byte == 0xE0) lower = 0xA0;
        if (byte == 0xED) upper = 0x9F;
        bytes_needed = 2;
        code_point = byte & 0xFU;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        if (byte == 0xF0) lower = 0x90;
        if (byte == 0xF4) upper = 0x8F;
        bytes_needed = 3;
        code_point = byte & 0x7U;
      } else {
        out.push_back(kReplacement);
      }
      continue;
    }
    if (byte < lower || byte > upper) {
      // The byte ends the ill-formed sequence and is read again on its own ("prepend").
      code_point = 0;
      bytes_needed = 0;
      bytes_seen = 0;
      lower = 0x80;
      upper = 0xBF;
      out.push_back(kReplacement);
      continue;
    }
    ++i;
    // Narrowed bounds apply only to the first continuation byte.
    lower = 0x80;
    upper = 0xBF;
    // E2 82 AC grows as 0x2, 0x82, 0x20AC.
    code_point = (code_point << 6) | (byte & 0x3FU);
    if (++bytes_seen == bytes_needed) {
      out.push_back(code_point);
      code_point = 0;
      bytes_needed = 0;
      bytes_seen = 0;
    }
  }
  if (bytes_needed != 0) out.push_back(kReplacement);
  return out;
}

}  // namespace url::idna
