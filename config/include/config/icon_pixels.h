// The portable steps of loading the default window icon. The Windows layer makes the calls
// (GetSystemMetrics, LoadImageW, GetIconInfo, GetDIBits) and these decide what to do with the
// results.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace larkomir::config {

inline constexpr int default_window_icon_resource = 32512;
inline constexpr std::uint32_t fallback_icon_size = 32;

// SM_CXICON or SM_CYICON as the icon's width or height: a value of 0 or less becomes 32.
[[nodiscard]] std::uint32_t icon_dimension(int system_metric) noexcept;

// Whether the colour bitmap carries no alpha at all (every alpha byte 0), so that the mask bitmap
// must be read.
[[nodiscard]] bool needs_mask(std::span<const std::uint8_t> bgra) noexcept;

// Alpha from the mask, read the same way as the colour bitmap (32 bits per pixel, top-down):
// 255 where the mask's first byte of the pixel is 0, else 0. Does nothing unless both buffers
// have the same size.
void apply_mask(std::span<std::uint8_t> bgra, std::span<const std::uint8_t> mask) noexcept;

// Swaps the first and third byte of every pixel: BGRA becomes RGBA, in place.
void bgra_to_rgba(std::span<std::uint8_t> pixels) noexcept;

}  // namespace larkomir::config
