// The Encoding Standard's UTF-8 decoder, used to turn arbitrary bytes into the scalar value
// string that the URL parser takes as input.
#pragma once

#include <string>
#include <string_view>

namespace url::detail {

// Whether `bytes` is well-formed UTF-8 (no surrogates, no overlong forms, nothing past U+10FFFF).
[[nodiscard]] bool is_well_formed_utf8(std::string_view bytes) noexcept;

// "UTF-8 decode without BOM", re-encoded as UTF-8: each maximal ill-formed subpart becomes
// U+FFFD, as https://encoding.spec.whatwg.org/#utf-8-decoder specifies.
[[nodiscard]] std::string replace_ill_formed_utf8(std::string_view bytes);

}  // namespace url::detail
