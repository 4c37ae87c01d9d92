// UTF-8 ⇄ UTF-16 for the texts that cross Windows and WebView2 calls: the program's one pair of
// converters (host/utf16.h), on wchar_t strings.
#pragma once

#include <string>
#include <string_view>

namespace larkomir::win32_support {

// Ill-formed UTF-8 becomes U+FFFD as the Encoding Standard's decoder makes it; an unpaired
// surrogate becomes U+FFFD. Nothing is cut short.
[[nodiscard]] std::wstring to_wide(std::string_view utf8);
[[nodiscard]] std::string to_utf8(std::wstring_view utf16);

}  // namespace larkomir::win32_support
