/*
 * Converts text between UTF-8 and UTF-16 in both directions, one code point at a time. Going to
 * UTF-16, the shared URL decoder yields code points and those above U+FFFF are split into a
 * surrogate pair. Going back, pairs are joined again before encoding, and a surrogate without its
 * partner becomes U+FFFD, so neither direction reports an error.
 */
#include "host/utf16.h"

#include "url/utf8_decoder.h"

namespace larkomir::host {
namespace {

void append_code_point(std::u16string& out, char32_t code_point) {
  if (code_point <= 0xFFFF) {
    out.push_back(static_cast<char16_t>(code_point));
    return;
  }
  // U+1F600 gives the offset 0xF600: its upper bits 0x3D make 0xD83D, its lower ten bits 0x200
  // make 0xDE00.
  const char32_t offset = code_point - 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10U)));
  out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FFU)));
}

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6U)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3FU)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12U)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6U) & 0x3FU)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3FU)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18U)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12U) & 0x3FU)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6U) & 0x3FU)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3FU)));
  }
}

bool is_high_surrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

// Ill-formed UTF-8 becomes U+FFFD as the Encoding Standard's decoder makes it, so no text is
// truncated or dropped on its way to Windows.
std::u16string to_utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  url::decode_utf8(utf8, [&out](char32_t code_point) { append_code_point(out, code_point); });
  return out;
}

std::string to_utf8(std::u16string_view utf16) {
  std::string out;
  // Only a starting size: a single UTF-16 unit can need three bytes, and the string grows then.
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (is_high_surrogate(unit) && i + 1 < utf16.size() && is_low_surrogate(utf16[i + 1])) {
      // Moves past the low surrogate too, or the next round would take it for a lone one.
      const char16_t low = utf16[++i];
      append_utf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10U) + (low - 0xDC00));
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      append_utf8(out, 0xFFFD);
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

}  // namespace larkomir::host
