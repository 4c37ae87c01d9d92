// UTF-8 to UTF-16 for the texts handed to Windows functions, and back for the texts they return.
// The Windows layers reinterpret the char16_t buffer as wchar_t (both are 16-bit UTF-16 code units
// there).
#pragma once

#include <string>
#include <string_view>

namespace larkomir::host {

// Decodes `utf8` as the Encoding Standard's UTF-8 decoder does (https://encoding.spec.whatwg.org/,
// "UTF-8 decoder"): every maximal ill-formed subsequence becomes one U+FFFD, nothing is dropped or
// cut short. Code points beyond U+FFFF become surrogate pairs. The result's c_str() is the buffer
// to pass: the code units followed by exactly one terminating NUL. A U+0000 inside the input is
// kept as a code unit (Windows then reads the text up to it).
[[nodiscard]] std::u16string to_utf16(std::string_view utf8);

// Encodes `utf16` as UTF-8; an unpaired surrogate becomes U+FFFD (as WideCharToMultiByte does).
[[nodiscard]] std::string to_utf8(std::u16string_view utf16);

}  // namespace larkomir::host
