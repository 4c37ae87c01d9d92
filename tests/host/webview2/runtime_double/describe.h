// How the double's log shows an argument: strings as UTF-8 in quotes, numbers and enums as
// numbers, structures field by field, pointers only as null or not (their values differ from
// run to run).
#pragma once

#include <string>
#include <type_traits>

#include "call_log.h"
#include "webview2/abi/interfaces.h"

namespace larkomir::webview2::runtime_double {

inline std::string describe(LPCWSTR text) {
  return text == nullptr ? std::string{"null"} : "\"" + utf8(text) + "\"";
}

template <class T>
std::string describe(T* pointer) {
  return pointer == nullptr ? "null" : "pointer";
}

template <class T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T> std::string describe(T value) {
  if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<std::underlying_type_t<T>>(value));
  } else {
    return std::to_string(value);
  }
}

inline std::string describe(const RECT& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

inline std::string describe(const COREWEBVIEW2_COLOR& color) {
  return "A" + std::to_string(color.A) + ",R" + std::to_string(color.R) + ",G" +
         std::to_string(color.G) + ",B" + std::to_string(color.B);
}

inline std::string describe(const POINT& point) {
  return std::to_string(point.x) + "," + std::to_string(point.y);
}

inline std::string describe(const EventRegistrationToken& token) {
  return std::to_string(token.value);
}

// A BOOL as the double's own lines show it.
inline std::string flag(BOOL value) {
  return value ? "1" : "0";
}

// A colour as the double's own lines show it ("A 255 R 243 G 245 B 248").
inline std::string color_text(const COREWEBVIEW2_COLOR& color) {
  return "A " + std::to_string(color.A) + " R " + std::to_string(color.R) + " G " +
         std::to_string(color.G) + " B " + std::to_string(color.B);
}

}  // namespace larkomir::webview2::runtime_double
