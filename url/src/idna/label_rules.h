// The context rules that UTS #46 validity criteria take from IDNA2008 for one label.
#pragma once

#include <string_view>

namespace url::idna {

// CONTEXTJ rules of RFC 5892 Appendix A.1 (U+200C ZERO WIDTH NON-JOINER) and A.2 (U+200D
// ZERO WIDTH JOINER).
[[nodiscard]] bool satisfies_context_j(std::u32string_view label);

// The Bidi Rule of RFC 5893 section 2, for a non-empty label of a Bidi domain name.
[[nodiscard]] bool satisfies_bidi_rule(std::u32string_view label);

// Whether `cp` makes its domain name a Bidi domain name (RFC 5893 section 1.4: Bidi_Class R,
// AL or AN).
[[nodiscard]] bool is_rtl_code_point(char32_t cp);

}  // namespace url::idna
