#include "host/utf16.h"

#include "url/utf8_decoder.h"

namespace host {
namespace {

void append_code_point(std::u16string& out, char32_t code_point) {
  if (code_point <= 0xFFFF) {
    out.push_back(static_cast<char16_t>(code_point));
    return;
  }
  const char32_t offset = code_point - 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10U)));
  out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FFU)));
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

}  // namespace host
