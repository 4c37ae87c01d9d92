#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace larkomir::icon {

struct GroupEntry {
  int side;               // pixels; 256 is written as 0
  std::uint32_t bytes;    // size of the RT_ICON resource, here the whole PNG file
  std::uint16_t icon_id;  // RT_ICON id of the image
};

// The RT_GROUP_ICON directory (GRPICONDIR and its GRPICONDIRENTRY records, little-endian):
// a 6-byte header and one 14-byte entry per image, every image 32 bits per pixel.
[[nodiscard]] std::vector<std::uint8_t> icon_group_directory(std::span<const GroupEntry> entries);

}  // namespace larkomir::icon
