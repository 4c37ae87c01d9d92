// Temporary ASCII-only form until the UTS #46 tables land: lower-cases ASCII and refuses the rest.
#include "url/idna.h"

namespace url {

std::expected<std::string, IdnaError> domain_to_ascii(std::string_view domain, bool) {
  std::string out;
  for (char c : domain) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return std::unexpected(IdnaError::disallowed_code_point);
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  if (out.empty()) return std::unexpected(IdnaError::empty_result);
  return out;
}

}  // namespace url
