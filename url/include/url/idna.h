// "domain to ASCII" of the WHATWG URL Standard: UTS #46 processing
// (https://www.unicode.org/reports/tr46/) with CheckHyphens=false, CheckBidi=true,
// CheckJoiners=true, UseSTD3ASCIIRules=false, Transitional_Processing=false,
// VerifyDnsLength=beStrict.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace url {

enum class IdnaError : std::uint8_t {
  disallowed_code_point,
  punycode_failure,
  invalid_label,  // fails the UTS #46 validity criteria (NFC, hyphens, marks, joiners, bidi)
  empty_result,
  dns_length,
};

// `domain` is UTF-8 (the percent-decoded host); ill-formed sequences decode to U+FFFD.
// The result is the lower-case ASCII domain.
[[nodiscard]] std::expected<std::string, IdnaError> domain_to_ascii(std::string_view domain,
                                                                    bool be_strict = false);

}  // namespace url
