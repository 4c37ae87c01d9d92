// Punycode (RFC 3492, https://www.rfc-editor.org/rfc/rfc3492), as IDNA uses it: the label
// without its "xn--" prefix, digits written in lower case.
//
// Both directions run in O(n log n): the textbook algorithms insert into the middle of the
// output (decoding) or rescan the whole input once per distinct code point (encoding), which
// is quadratic on the long labels that a host may carry when no DNS length limit applies.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace url::idna {

// Fails on a character that is not a Punycode digit, a truncated number, a decoded value that
// is basic or above U+10FFFF, or arithmetic overflow.
[[nodiscard]] std::optional<std::u32string> punycode_decode(std::string_view input);

// Fails only when the input is too long for Punycode's arithmetic.
[[nodiscard]] std::optional<std::string> punycode_encode(std::u32string_view input);

}  // namespace url::idna
