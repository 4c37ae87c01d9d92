// UTF-8 decode of the Encoding Standard (https://encoding.spec.whatwg.org/#utf-8-decoder).
#pragma once

#include <string>
#include <string_view>

namespace url::idna {

// Decodes `bytes`; every maximal ill-formed subsequence becomes one U+FFFD, as the Encoding
// Standard's decoder does. A leading byte order mark is kept: a host has none to strip.
[[nodiscard]] std::u32string utf8_decode(std::string_view bytes);

}  // namespace url::idna
