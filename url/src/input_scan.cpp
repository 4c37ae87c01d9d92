#include "input_scan.h"

namespace url::detail {

InputTraits scan_input(std::string_view input) noexcept {
  // Plain OR-reductions, which the compiler vectorises.
  unsigned char high_bits = 0;
  unsigned char below_0e = 0;  // tab, LF and CR are below 0x0E
  for (const char c : input) {
    const auto byte = static_cast<unsigned char>(c);
    high_bits |= byte;
    below_0e |= static_cast<unsigned char>(byte < 0x0E);
  }
  InputTraits traits;
  traits.has_non_ascii = (high_bits & 0x80) != 0;
  if (below_0e != 0) {
    traits.has_tab_or_newline =
        input.find_first_of(std::string_view("\t\n\r", 3)) != std::string_view::npos;
  }
  return traits;
}

}  // namespace url::detail
