#include "ipv6.h"

#include <utility>

#include "code_points.h"

namespace url::detail {

// https://url.spec.whatwg.org/#concept-ipv6-parser
std::optional<Ipv6Address> parse_ipv6(std::string_view input) noexcept {
  // 1. Let address be a new IPv6 address whose IPv6 pieces are all 0.
  Ipv6Address address{};
  // 2. Let pieceIndex be 0. 3. Let compress be null. 4. Let pointer be a pointer for input.
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  const auto at = [input](std::size_t i) -> int {
    return i < input.size() ? static_cast<unsigned char>(input[i]) : eof;
  };
  // 5. If c is U+003A (:), then: if remaining does not start with U+003A (:), return failure;
  //    increase pointer by 2; increase pieceIndex by 1 and then set compress to pieceIndex.
  if (at(pointer) == ':') {
    if (at(pointer + 1) != ':') return std::nullopt;
    pointer += 2;
    compress = ++piece_index;
  }
  // 6. While c is not the EOF code point:
  while (at(pointer) != eof) {
    // 1. If pieceIndex is 8, then return failure.
    if (piece_index == 8) return std::nullopt;
    // 2. If c is U+003A (:), then: if compress is non-null, return failure; increase pointer and
    //    pieceIndex by 1, set compress to pieceIndex, and then continue.
    if (at(pointer) == ':') {
      if (compress) return std::nullopt;
      ++pointer;
      compress = ++piece_index;
      continue;
    }
    // 3. Let value and length be 0.
    // 4. While length is less than 4 and c is an ASCII hex digit, set value to value × 0x10 + c
    //    interpreted as hexadecimal number, and increase pointer and length by 1.
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && is_ascii_hex_digit(at(pointer))) {
      value = value * 0x10 + static_cast<unsigned>(hex_value(at(pointer)));
      ++pointer;
      ++length;
    }
    // 5. If c is U+002E (.), then:
    if (at(pointer) == '.') {
      // 1. If length is 0, then return failure.
      if (length == 0) return std::nullopt;
      // 2. Decrease pointer by length.
      pointer -= length;
      // 3. If pieceIndex is greater than 6, then return failure.
      if (piece_index > 6) return std::nullopt;
      // 4. Let numbersSeen be 0.
      int numbers_seen = 0;
      // 5. While c is not the EOF code point:
      while (at(pointer) != eof) {
        // 1. Let ipv4Piece be null.
        std::optional<unsigned> ipv4_piece;
        // 2. If numbersSeen is greater than 0, then: if c is a U+002E (.) and numbersSeen is
        //    less than 4, then increase pointer by 1; otherwise, return failure.
        if (numbers_seen > 0) {
          if (at(pointer) == '.' && numbers_seen < 4) {
            ++pointer;
          } else {
            return std::nullopt;
          }
        }
        // 3. If c is not an ASCII digit, return failure.
        if (!is_ascii_digit(at(pointer))) return std::nullopt;
        // 4. While c is an ASCII digit:
        while (is_ascii_digit(at(pointer))) {
          // 1. Let number be c interpreted as decimal number.
          const auto number = static_cast<unsigned>(at(pointer) - '0');
          // 2. If ipv4Piece is null, set it to number; otherwise, if ipv4Piece is 0, return
          //    failure; otherwise, set ipv4Piece to ipv4Piece × 10 + number.
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = *ipv4_piece * 10 + number;
          }
          // 3. If ipv4Piece is greater than 255, return failure.
          if (*ipv4_piece > 255) return std::nullopt;
          // 4. Increase pointer by 1.
          ++pointer;
        }
        // 5. Set address[pieceIndex] to address[pieceIndex] × 0x100 + ipv4Piece.
        address[piece_index] =
            static_cast<std::uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
        // 6. Increase numbersSeen by 1.
        ++numbers_seen;
        // 7. If numbersSeen is 2 or 4, then increase pieceIndex by 1.
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      // 6. If numbersSeen is not 4, return failure.
      if (numbers_seen != 4) return std::nullopt;
      // 7. Break.
      break;
    }
    // 6. Otherwise, if c is U+003A (:): increase pointer by 1; if c is the EOF code point,
    //    return failure.
    if (at(pointer) == ':') {
      ++pointer;
      if (at(pointer) == eof) return std::nullopt;
    } else if (at(pointer) != eof) {
      // 7. Otherwise, if c is not the EOF code point, return failure.
      return std::nullopt;
    }
    // 8. Set address[pieceIndex] to value. 9. Increase pieceIndex by 1.
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  // 7. If compress is non-null, then:
  if (compress) {
    // 1. Let swaps be pieceIndex − compress. 2. Set pieceIndex to 7.
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    // 3. While pieceIndex is not 0 and swaps is greater than 0, swap address[pieceIndex] with
    //    address[compress + swaps − 1], and then decrease both pieceIndex and swaps by 1.
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    // 8. Otherwise, if compress is null and pieceIndex is not 8, return failure.
    return std::nullopt;
  }
  // 9. Return address.
  return address;
}

// https://url.spec.whatwg.org/#concept-ipv6-serializer
void append_ipv6(std::string& out, const Ipv6Address& address) {
  // 1. Let output be the empty string.
  // 2. Let compress be the index of the first IPv6 piece in the first longest sequences of
  //    address's IPv6 pieces that are 0; if there is no sequence of them longer than 1, null.
  std::optional<std::size_t> compress;
  std::size_t longest = 1;
  for (std::size_t i = 0; i < address.size();) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < address.size() && address[end] == 0) ++end;
    if (end - i > longest) {
      longest = end - i;
      compress = i;
    }
    i = end;
  }
  // NOTE: Written into one stack buffer and appended once: at most 8 pieces of 4 digits and 7
  // separators.
  char text[39];
  std::size_t length = 0;
  // 3. Let ignore0 be false.
  bool ignore0 = false;
  static constexpr char hex[] = "0123456789abcdef";
  // 4. For each pieceIndex in the range 0 to 7, inclusive:
  for (std::size_t piece_index = 0; piece_index < address.size(); ++piece_index) {
    // 1. If ignore0 is true and address[pieceIndex] is 0, then continue.
    // 2. Otherwise, if ignore0 is true, set ignore0 to false.
    if (ignore0 && address[piece_index] == 0) continue;
    ignore0 = false;
    // 3. If compress is pieceIndex, then: let separator be "::" if pieceIndex is 0, and U+003A
    //    (:) otherwise; append separator to output; set ignore0 to true and continue.
    if (compress == piece_index) {
      text[length++] = ':';
      if (piece_index == 0) text[length++] = ':';
      ignore0 = true;
      continue;
    }
    // 4. Append address[pieceIndex], represented as the shortest possible lowercase hexadecimal
    //    number, to output.
    const unsigned piece = address[piece_index];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (piece >> shift) & 0xF;
      if (digit == 0 && !started && shift != 0) continue;
      started = true;
      text[length++] = hex[digit];
    }
    // 5. If pieceIndex is not 7, then append U+003A (:) to output.
    if (piece_index != 7) text[length++] = ':';
  }
  out.append(text, length);
}

}  // namespace url::detail
