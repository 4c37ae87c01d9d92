/*
 * Turns RGBA pixels into a Windows icon by swapping red and blue in a copy and building a
 * transparency mask from the untouched alpha bytes.
 */
#include "window_icon.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace larkomir::host::win32 {

UniqueIcon create_window_icon(const Icon& icon) {
  const std::size_t width = icon.width;
  const std::size_t height = icon.height;
  // Both pixel loops and CreateIcon index by width and height, so the buffer must match them
  // exactly.
  if (width == 0 || height == 0 || icon.rgba.size() != width * height * 4) return nullptr;

  std::vector<std::uint8_t> bgra(icon.rgba);
  for (std::size_t at = 0; at < bgra.size(); at += 4) std::swap(bgra[at], bgra[at + 2]);

  // CreateIcon's AND mask: one bit per pixel, each row padded to a 16-bit boundary.
  const std::size_t mask_stride = (width + 15) / 16 * 2;
  std::vector<std::uint8_t> mask(mask_stride * height, 0);
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      if (icon.rgba[(y * width + x) * 4 + 3] == 0) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second byte.
        mask[y * mask_stride + x / 8] |= static_cast<std::uint8_t>(0x80U >> (x % 8));
      }
    }
  }
  return UniqueIcon(CreateIcon(GetModuleHandleW(nullptr), static_cast<int>(width),
                               static_cast<int>(height), 1, 32, mask.data(), bgra.data()));
}

}  // namespace larkomir::host::win32
