// Draws the program's icon at every size that the executable carries and writes the PNG images
// and the icon-group directory that lists them into the given folder. The output is meant to be
// committed; running the generator again reproduces it byte for byte.
//
// Usage: larkomir-icon-generator <output folder>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "artwork.h"
#include "icon_group.h"
#include "png_writer.h"

namespace {

constexpr std::array sides{16, 24, 32, 48, 64, 256};

bool write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "cannot write " << path << '\n';
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: larkomir-icon-generator <output folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::cerr << "cannot create " << folder << ": " << error.message() << '\n';
    return 1;
  }

  std::vector<larkomir::icon::GroupEntry> group;
  std::uint16_t icon_id = 1;
  for (const int side : sides) {
    auto png = larkomir::icon::encode_png(larkomir::icon::draw_icon(side));
    if (!png) {
      std::cerr << "icon " << side << ": " << png.error() << '\n';
      return 1;
    }
    if (!write_file(folder / ("icon-" + std::to_string(side) + ".png"), *png)) return 1;
    group.push_back({side, static_cast<std::uint32_t>(png->size()), icon_id++});
  }
  return write_file(folder / "icon-group.bin", larkomir::icon::icon_group_directory(group)) ? 0 : 1;
}
