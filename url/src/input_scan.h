// One pass over the raw input that tells the parser which preparation it needs.
#pragma once

#include <string_view>

namespace url::detail {

struct InputTraits {
  bool has_non_ascii = false;       // needs the UTF-8 well-formedness check
  bool has_tab_or_newline = false;  // needs the removal of ASCII tab or newline
};

// Most URLs need neither step, and this one pass over the bytes says so.
[[nodiscard]] InputTraits scan_input(std::string_view input) noexcept;

}  // namespace url::detail
