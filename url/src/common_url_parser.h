// The two ways url::parse takes: a single pass for the common shape of an absolute special URL,
// and the basic URL parser's state machine for everything else.
#pragma once

#include <expected>
#include <optional>
#include <string_view>

#include "url/url.h"

namespace url::detail {

class CommonUrlParser {
 public:
  // The URL that the basic URL parser makes of `input`, when `input` has the common shape
  // "scheme://host[:port][/path][?query][#fragment]" with a special scheme other than "file",
  // an ASCII domain that does not end in a number, and nothing that trimming, tab and newline
  // removal, percent-encoding or dot segments would change; absent for any other input (which
  // may still be a valid URL). Such a URL does not depend on a base.
  [[nodiscard]] static std::optional<Url> parse(std::string_view input);
};

// The basic URL parser's state machine, for any input.
[[nodiscard]] std::expected<Url, ParseError> parse_with_state_machine(std::string_view input,
                                                                      const Url* base);

}  // namespace url::detail
