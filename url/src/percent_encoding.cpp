#include "percent_encoding.h"

#include "code_points.h"

namespace url::detail {

void append_percent_encoded_byte(std::string& out, unsigned char byte) {
  static constexpr char hex[] = "0123456789ABCDEF";
  const char encoded[3] = {'%', hex[byte >> 4], hex[byte & 0xF]};
  out.append(encoded, 3);
}

void append_percent_encoded(std::string& out, std::string_view utf8, EncodeSet set) {
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (!in_encode_set(byte, set)) continue;
    out.append(utf8.substr(run_start, i - run_start));
    append_percent_encoded_byte(out, byte);
    run_start = i + 1;
  }
  out.append(utf8.substr(run_start));
}

// https://url.spec.whatwg.org/#percent-decode
std::string percent_decode(std::string_view input) {
  // 1. Let output be an empty byte sequence.
  std::string output;
  output.reserve(input.size());
  // 2. For each byte byte in input:
  for (std::size_t i = 0; i < input.size(); ++i) {
    // 1. If byte is not 0x25 (%), then append byte to output.
    // 2. Otherwise, if byte is 0x25 (%) and the next two bytes after byte in input are not in the
    //    ranges 0x30 (0) to 0x39 (9), 0x41 (A) to 0x46 (F), and 0x61 (a) to 0x66 (f), all
    //    inclusive, append byte to output.
    if (input[i] != '%' || i + 2 >= input.size() || !is_ascii_hex_digit(input[i + 1]) ||
        !is_ascii_hex_digit(input[i + 2])) {
      output.push_back(input[i]);
      continue;
    }
    // 3. Otherwise: let bytePoint be the two bytes after byte in input, decoded, and then
    //    interpreted as hexadecimal number; append a byte whose value is bytePoint to output;
    //    skip the next two bytes in input.
    output.push_back(static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2])));
    i += 2;
  }
  // 3. Return output.
  return output;
}

}  // namespace url::detail
