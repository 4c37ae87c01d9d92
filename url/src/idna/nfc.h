// Unicode Normalization Form C (UAX #15, https://www.unicode.org/reports/tr15/).
#pragma once

#include <string>
#include <string_view>

namespace url::idna {

// Canonical decomposition, canonical ordering, canonical composition. O(n log n) in the length
// of the longest run of combining marks, O(n) otherwise.
[[nodiscard]] std::u32string to_nfc(std::u32string_view text);

[[nodiscard]] bool is_nfc(std::u32string_view text);

}  // namespace url::idna
