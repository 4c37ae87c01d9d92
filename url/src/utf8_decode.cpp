/*
 * Runs decode_utf8 with two callbacks, one for decoded code points and one for errors, either to
 * test bytes or to rebuild them with replacements.
 */
#include "utf8_decode.h"

#include "url/utf8_decoder.h"

namespace url::detail {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

}  // namespace

bool is_well_formed_utf8(std::string_view bytes) noexcept {
  bool well_formed = true;
  decode_utf8(
      bytes, [](char32_t, std::size_t, std::size_t) {}, [&well_formed] { well_formed = false; });
  return well_formed;
}

std::string replace_ill_formed_utf8(std::string_view bytes) {
  std::string out;
  // One bad byte can become three, so the output may still outgrow this.
  out.reserve(bytes.size() + 8);
  decode_utf8(
      bytes,
      [&](char32_t, std::size_t offset, std::size_t length) {
        out.append(bytes.substr(offset, length));
      },
      [&out] { out.append(replacement_character); });
  return out;
}

}  // namespace url::detail
