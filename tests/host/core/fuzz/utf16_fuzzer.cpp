// libFuzzer target: UTF-8 to UTF-16 never reads past its input, always ends with one NUL, and
// gives back exactly the input when that is well-formed (checked by encoding the result again).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/utf16.h"

namespace {

// Well-formed UTF-16 back to UTF-8; U+FFFD stands for itself.
std::string to_utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) __builtin_trap();
      c = 0x10000 + ((c - 0xD800) << 10U) + (text[++i] - 0xDC00U);
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      __builtin_trap();  // a lone low surrogate
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6U));
      out += static_cast<char>(0x80 | (c & 0x3FU));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12U));
      out += static_cast<char>(0x80 | ((c >> 6U) & 0x3FU));
      out += static_cast<char>(0x80 | (c & 0x3FU));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18U));
      out += static_cast<char>(0x80 | ((c >> 12U) & 0x3FU));
      out += static_cast<char>(0x80 | ((c >> 6U) & 0x3FU));
      out += static_cast<char>(0x80 | (c & 0x3FU));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto converted = larkomir::host::to_utf16(input);
  if (converted.c_str()[converted.size()] != u'\0') __builtin_trap();
  const auto round_trip = to_utf8(converted);
  // Without replacements the text must come back byte for byte; with them it must be valid and
  // decode to itself.
  if (converted.find(u'\xFFFD') == std::u16string::npos) {
    if (round_trip != input) __builtin_trap();
  } else if (larkomir::host::to_utf16(round_trip) != converted) {
    __builtin_trap();
  }
  return 0;
}
