#include "host/centering.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace larkomir::host {
namespace {

// Halves away from zero, as std::round does; saturates instead of overflowing.
std::int32_t round_to_pixel(double value) noexcept {
  constexpr double low = std::numeric_limits<std::int32_t>::min();
  constexpr double high = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(value)) return 0;
  return static_cast<std::int32_t>(std::clamp(std::round(value), low, high));
}

std::int32_t saturate(std::int64_t value) noexcept {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// left + (available − size) / 2, the division truncating toward zero as C++'s does.
std::int32_t centred_offset(std::int32_t left, std::int32_t available, std::int32_t size) noexcept {
  return saturate(std::int64_t{left} + (std::int64_t{available} - std::int64_t{size}) / 2);
}

}  // namespace

PhysicalSize to_physical(LogicalSize size, double scale_factor) noexcept {
  return {round_to_pixel(size.width * scale_factor), round_to_pixel(size.height * scale_factor)};
}

LogicalSize clamp_inner_size(LogicalSize size, const std::optional<LogicalSize>& min,
                             const std::optional<LogicalSize>& max) noexcept {
  if (max) {
    size.width = std::min(size.width, max->width);
    size.height = std::min(size.height, max->height);
  }
  // The minimum wins over a smaller maximum: a window is never made smaller than its minimum.
  if (min) {
    size.width = std::max(size.width, min->width);
    size.height = std::max(size.height, min->height);
  }
  return size;
}

CenteredPlacement center_on_work_area(const CenteringInput& input) noexcept {
  CenteredPlacement placement;
  placement.client_size =
      to_physical(clamp_inner_size(input.inner_size, input.min_inner_size, input.max_inner_size),
                  input.scale_factor);
  placement.outer_size = placement.client_size;
  if (input.frame) {
    // The bottom border is left out on purpose: the window sits that much lower than centred.
    placement.outer_size.width =
        saturate(std::int64_t{placement.outer_size.width} + input.frame->width());
    placement.outer_size.height =
        saturate(std::int64_t{placement.outer_size.height} - std::int64_t{input.frame->top});
  }
  placement.position = {
      centred_offset(input.work_area.left, input.work_area.width(), placement.outer_size.width),
      centred_offset(input.work_area.top, input.work_area.height(), placement.outer_size.height)};
  placement.logical_position = {placement.position.x / input.scale_factor,
                                placement.position.y / input.scale_factor};
  return placement;
}

PhysicalSize outer_size_for_client(PhysicalSize client, Rect frame) noexcept {
  return {saturate(std::int64_t{client.width} + frame.width()),
          saturate(std::int64_t{client.height} + frame.height())};
}

}  // namespace larkomir::host
