#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "artwork.h"

namespace larkomir::icon {

// Encodes an image as a PNG file that holds only IHDR, IDAT and IEND: 8 bits per channel, colour
// type 6 (RGBA), no interlacing. The output depends on nothing but the pixels and zlib's version.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> encode_png(const Image& image);

}  // namespace larkomir::icon
