#pragma once

#include <cstdint>
#include <vector>

// The program's icon: a dark blue rounded square with three rising bars, drawn at any size.
namespace larkomir::icon {

struct Image {
  int side = 0;
  std::vector<std::uint8_t> rgba;  // side × side pixels, rows top-down, not premultiplied
};

[[nodiscard]] Image draw_icon(int side);

}  // namespace larkomir::icon
