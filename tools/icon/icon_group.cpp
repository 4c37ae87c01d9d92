/*
 * Builds an icon-group directory byte by byte, so neither struct padding nor the host's byte order
 * can alter the layout; records keep the order of the entries.
 */
#include "icon_group.h"

namespace larkomir::icon {
namespace {

void append_u16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void append_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  append_u16(out, value & 0xFFFFu);
  append_u16(out, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> icon_group_directory(std::span<const GroupEntry> entries) {
  std::vector<std::uint8_t> out;
  append_u16(out, 0);  // reserved
  append_u16(out, 1);  // resource type: icon
  append_u16(out, static_cast<std::uint32_t>(entries.size()));
  for (const GroupEntry& entry : entries) {
    // A side has one byte, which cannot hold 256: 48 is stored as 48, while 256 and anything
    // larger become 0.
    const auto side = static_cast<std::uint8_t>(entry.side >= 256 ? 0 : entry.side);
    out.push_back(side);  // width
    out.push_back(side);  // height
    out.push_back(0);     // colour count: not a palette image
    out.push_back(0);     // reserved
    append_u16(out, 1);   // planes
    append_u16(out, 32);  // bits per pixel
    append_u32(out, entry.bytes);
    append_u16(out, entry.icon_id);
  }
  return out;
}

}  // namespace larkomir::icon
