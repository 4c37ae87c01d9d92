#include "ipv4.h"

#include <array>

#include "code_points.h"

namespace url::detail {
namespace {

// Parsed numbers beyond 2^32 fail in every use, so parsing stops growing them there.
constexpr std::uint64_t too_large = std::uint64_t{1} << 33;

// https://url.spec.whatwg.org/#ipv4-number-parser; absent on failure, saturating at too_large.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) noexcept {
  // 1. If input is the empty string, then return failure.
  if (input.empty()) return std::nullopt;
  // 2. Let validationError be false. 3. Let R be 10.
  std::uint64_t radix = 10;
  // 4. If input contains at least two code points and the first two code points are either
  //    "0X" or "0x", then: remove the first two code points from input; set R to 16.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    // 5. Otherwise, if input contains at least two code points and the first code point is
    //    U+0030 (0), then: remove the first code point from input; set R to 8.
    input.remove_prefix(1);
    radix = 8;
  }
  // 6. If input is the empty string, then return (0, true).
  if (input.empty()) return 0;
  // 7. If input contains a code point that is not a radix-R digit, then return failure.
  // 8. Let output be the mathematical integer value that is represented by input in radix-R
  //    notation.
  std::uint64_t output = 0;
  for (const char c : input) {
    const bool digit = radix == 16  ? is_ascii_hex_digit(c)
                       : radix == 8 ? (c >= '0' && c <= '7')
                                    : is_ascii_digit(c);
    if (!digit) return std::nullopt;
    if (output < too_large) {
      output = output * radix + static_cast<std::uint64_t>(hex_value(c));
    }
  }
  if (output > too_large) output = too_large;
  // 9. Return (output, validationError).
  return output;
}

}  // namespace

// https://url.spec.whatwg.org/#ends-in-a-number-checker
bool ends_in_a_number(std::string_view domain) noexcept {
  // 1. Let parts be the result of strictly splitting input on U+002E (.).
  // 2. If the last item in parts is the empty string, then: if parts's size is 1, return false;
  //    remove the last item from parts.
  if (!domain.empty() && domain.back() == '.') {
    if (domain.size() == 1) return false;
    domain.remove_suffix(1);
  }
  // 3. Let last be the last item in parts.
  const std::size_t dot = domain.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
  // 4. If last is non-empty and contains only ASCII digits, then return true.
  if (!last.empty()) {
    bool all_digits = true;
    for (const char c : last) all_digits = all_digits && is_ascii_digit(c);
    if (all_digits) return true;
  }
  // 5. If parsing last as an IPv4 number does not return failure, then return true.
  // 6. Return false.
  return parse_ipv4_number(last).has_value();
}

// https://url.spec.whatwg.org/#concept-ipv4-parser
std::optional<std::uint32_t> parse_ipv4(std::string_view input) noexcept {
  // 1. Let parts be the result of strictly splitting input on U+002E (.).
  // 2. If the last item in parts is the empty string, then: set validationError to true; if
  //    parts's size is greater than 1, then remove the last item from parts.
  if (!input.empty() && input.back() == '.') input.remove_suffix(1);
  // 3. If parts's size is greater than 4, then return failure.
  // 4. Let numbers be an empty list.
  std::array<std::uint64_t, 4> numbers{};
  std::size_t count = 0;
  // 5. For each part of parts: let result be the result of parsing part; if result is failure,
  //    return failure; append result[0] to numbers.
  for (;;) {
    const std::size_t dot = input.find('.');
    if (count == numbers.size()) return std::nullopt;
    const auto number = parse_ipv4_number(input.substr(0, dot));
    if (!number) return std::nullopt;
    numbers[count++] = *number;
    if (dot == std::string_view::npos) break;
    input.remove_prefix(dot + 1);
  }
  // 6. If any item in numbers is greater than 255, then: IPv4-out-of-range-part validation
  //    error. 7. If any but the last item in numbers is greater than 255, then return failure.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // 8. If the last item in numbers is greater than or equal to 256^(5 − numbers's size), then
  //    return failure.
  const std::uint64_t last = numbers[count - 1];
  if (last >= (std::uint64_t{1} << (8 * (5 - count)))) return std::nullopt;
  // 9. Let ipv4 be the last item in numbers. 10. Remove the last item from numbers.
  std::uint64_t ipv4 = last;
  // 11. Let counter be 0. 12. For each n of numbers: increment ipv4 by n × 256^(3 − counter);
  //     increment counter by 1.
  for (std::size_t i = 0; i + 1 < count; ++i) ipv4 += numbers[i] << (8 * (3 - i));
  // 13. Return ipv4.
  return static_cast<std::uint32_t>(ipv4);
}

// https://url.spec.whatwg.org/#concept-ipv4-serializer
void append_ipv4(std::string& out, std::uint32_t address) {
  // 1. Let output be the empty string. 2. Let n be the value of address.
  // 3. For each i in the range 1 to 4, inclusive: prepend n % 256, serialized, to output; if i
  //    is not 4, prepend U+002E (.) to output; set n to floor(n / 256).
  // NOTE: Written into one stack buffer and appended once: at most "255.255.255.255".
  char text[15];
  std::size_t length = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const unsigned part = (address >> shift) & 0xFF;
    if (part >= 100) text[length++] = static_cast<char>('0' + part / 100);
    if (part >= 10) text[length++] = static_cast<char>('0' + part / 10 % 10);
    text[length++] = static_cast<char>('0' + part % 10);
    if (shift != 0) text[length++] = '.';
  }
  out.append(text, length);
}

}  // namespace url::detail
