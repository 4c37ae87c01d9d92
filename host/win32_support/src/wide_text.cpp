#include "win32_support/wide_text.h"

#include "host/utf16.h"

namespace larkomir::win32_support {

// wchar_t is a UTF-16 code unit on Windows, so the buffers are the same code units.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring to_wide(std::string_view utf8) {
  const std::u16string wide = host::to_utf16(utf8);
  return {wide.begin(), wide.end()};
}

std::string to_utf8(std::wstring_view utf16) {
  return host::to_utf8(std::u16string(utf16.begin(), utf16.end()));
}

}  // namespace larkomir::win32_support
