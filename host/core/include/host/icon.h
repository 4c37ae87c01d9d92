// A window icon as the host keeps it: straight RGBA pixels, rows top-down.
#pragma once

#include <cstdint>
#include <vector>

namespace larkomir::host {

struct Icon {
  std::vector<std::uint8_t> rgba;  // width × height × 4 bytes
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const Icon&, const Icon&) = default;
};

}  // namespace larkomir::host
