/*
 * Converts between UTF-8 and wide strings, where wchar_t may hold UTF-16 units or whole code
 * points. The two directions treat bad input differently: wide_from_utf8 refuses the whole text,
 * while utf8_from_wide puts U+FFFD in place of what it cannot encode. Both go through single code
 * points, which append_wide and append_utf8 write out.
 */
#include "installer/text.h"

#include <cstdint>

namespace larkomir::installer {
namespace {

constexpr bool wide_is_utf16 = sizeof(wchar_t) == 2;

// The lead byte carries the length and the top bits, and each further byte carries six bits.
// U+0416 becomes D0 96.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void append_wide(std::wstring& out, char32_t c) {
  if (wide_is_utf16 && c >= 0x10000) {
    // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
    c -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (c >> 10));
    out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<wchar_t>(c);
  }
}

}  // namespace

std::optional<std::wstring> wide_from_utf8(std::string_view utf8) {
  std::wstring out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    int length = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
      length = 1;
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      c = lead & 0x1F;
      smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      c = lead & 0x0F;
      smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      c = lead & 0x07;
      smallest = 0x10000;
    } else {
      return std::nullopt;
    }
    // Checked before the loop below, which would otherwise read past the end of a cut-off
    // character.
    if (i + static_cast<std::size_t>(length) > utf8.size()) return std::nullopt;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(utf8[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    // smallest refuses overlong forms: C0 AF would decode to 0x2F, a "/" in disguise. Surrogates
    // and values above 0x10FFFF are not characters either.
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    append_wide(out, c);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string utf8_from_wide(std::wstring_view wide) {
  std::string out;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    auto c = static_cast<char32_t>(wide[i]);
    if (wide_is_utf16 && c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() &&
        static_cast<char32_t>(wide[i + 1]) >= 0xDC00 &&
        static_cast<char32_t>(wide[i + 1]) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(wide[i + 1]) - 0xDC00);
      // Skips the low half, which is already part of c.
      ++i;
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      // A surrogate without its partner becomes U+FFFD, and the unit after it is still read on its
      // own.
      c = 0xFFFD;
    }
    append_utf8(out, c);
  }
  return out;
}

}  // namespace larkomir::installer
