#include "utf8_decode.h"

#include <cstdint>

namespace url::detail {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Runs the Encoding Standard's UTF-8 decoder over `bytes`. For each well-formed sequence calls
// on_valid(offset, length); for each error calls on_error().
template <typename OnValid, typename OnError>
void decode_utf8(std::string_view bytes, OnValid on_valid, OnError on_error) {
  // https://encoding.spec.whatwg.org/#utf-8-decoder
  std::uint32_t bytes_needed = 0, bytes_seen = 0;
  unsigned lower_boundary = 0x80, upper_boundary = 0xBF;
  std::size_t sequence_start = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (bytes_needed == 0) {
      sequence_start = i;
      ++i;
      // 0x00 to 0x7F: return a code point whose value is byte.
      if (byte <= 0x7F) {
        on_valid(sequence_start, 1);
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        bytes_needed = 1;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        // 0xE0: set lower boundary to 0xA0; 0xED: set upper boundary to 0x9F.
        if (byte == 0xE0) lower_boundary = 0xA0;
        if (byte == 0xED) upper_boundary = 0x9F;
        bytes_needed = 2;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        // 0xF0: set lower boundary to 0x90; 0xF4: set upper boundary to 0x8F.
        if (byte == 0xF0) lower_boundary = 0x90;
        if (byte == 0xF4) upper_boundary = 0x8F;
        bytes_needed = 3;
      } else {
        on_error();
      }
      continue;
    }
    // If byte is not in the range lower boundary to upper boundary, inclusive: reset, restore
    // byte to the stream (it is decoded afresh) and return error.
    if (byte < lower_boundary || byte > upper_boundary) {
      bytes_needed = bytes_seen = 0;
      lower_boundary = 0x80;
      upper_boundary = 0xBF;
      on_error();
      continue;
    }
    lower_boundary = 0x80;
    upper_boundary = 0xBF;
    ++bytes_seen;
    ++i;
    if (bytes_seen == bytes_needed) {
      on_valid(sequence_start, bytes_needed + 1);
      bytes_needed = bytes_seen = 0;
    }
  }
  // End of stream with bytes needed left: error.
  if (bytes_needed != 0) on_error();
}

}  // namespace

bool is_well_formed_utf8(std::string_view bytes) noexcept {
  bool well_formed = true;
  decode_utf8(
      bytes, [](std::size_t, std::size_t) {}, [&well_formed] { well_formed = false; });
  return well_formed;
}

std::string replace_ill_formed_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  decode_utf8(
      bytes,
      [&](std::size_t offset, std::size_t length) { out.append(bytes.substr(offset, length)); },
      [&out] { out.append(kReplacementCharacter); });
  return out;
}

}  // namespace url::detail
