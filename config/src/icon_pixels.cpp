/*
 * Works in place on raw buffers of four bytes per pixel, keeping no state: needs_mask tells
 * whether alpha is missing, apply_mask supplies it, and bgra_to_rgba reorders the colours without
 * touching alpha.
 */
#include "config/icon_pixels.h"

#include <algorithm>
#include <utility>

namespace larkomir::config {

std::uint32_t icon_dimension(int system_metric) noexcept {
  return system_metric > 0 ? static_cast<std::uint32_t>(system_metric) : fallback_icon_size;
}

bool needs_mask(std::span<const std::uint8_t> bgra) noexcept {
  // Reads offsets 3, 7, 11 and so on; an empty buffer has no alpha and gives true.
  for (std::size_t alpha = 3; alpha < bgra.size(); alpha += 4) {
    if (bgra[alpha] != 0) return false;
  }
  return true;
}

void apply_mask(std::span<std::uint8_t> bgra, std::span<const std::uint8_t> mask) noexcept {
  if (bgra.size() != mask.size()) return;
  // The bound skips an incomplete last pixel: of 10 bytes, pixels at 0 and 4 are handled.
  for (std::size_t pixel = 0; pixel + 3 < bgra.size(); pixel += 4) {
    bgra[pixel + 3] = mask[pixel] == 0 ? 255 : 0;
  }
}

void bgra_to_rgba(std::span<std::uint8_t> pixels) noexcept {
  for (std::size_t pixel = 0; pixel + 3 < pixels.size(); pixel += 4) {
    std::swap(pixels[pixel], pixels[pixel + 2]);
  }
}

}  // namespace larkomir::config
