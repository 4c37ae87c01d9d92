// Sizes, points, rectangles and colours. Logical pixels are device independent; physical pixels
// are logical pixels times the monitor's DPI / 96.
#pragma once

#include <cstdint>

namespace larkomir::host {

struct LogicalSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct LogicalPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const LogicalPoint&, const LogicalPoint&) = default;
};

struct PhysicalSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct PhysicalPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const PhysicalPoint&, const PhysicalPoint&) = default;
};

// Same layout and meaning as the Win32 RECT: right and bottom are exclusive.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  [[nodiscard]] constexpr std::int32_t width() const noexcept { return right - left; }
  [[nodiscard]] constexpr std::int32_t height() const noexcept { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Four 8-bit channels in the order red, green, blue, alpha.
struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;

  // One little-endian 32-bit word with red in the lowest byte (the COLORREF order, plus alpha).
  [[nodiscard]] constexpr std::uint32_t packed() const noexcept {
    return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8U |
           static_cast<std::uint32_t>(blue) << 16U | static_cast<std::uint32_t>(alpha) << 24U;
  }
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace larkomir::host
