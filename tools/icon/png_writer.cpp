/*
 * Encodes a square RGBA image as a complete PNG file in memory. Each row is filtered in five ways
 * and the variant with the smallest signed sum is kept; the chosen rows are joined, compressed
 * with zlib as one stream and wrapped in chunks after the signature. Filtering reads the original
 * pixels of the current row and the row above, never filtered output. A bad image size or a zlib
 * failure comes back as an error text instead of a file.
 */
#include "png_writer.h"

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <span>
#include <string_view>

namespace larkomir::icon {
namespace {

constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG integers are big-endian, the reverse of the icon directory's.
void append_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void append_chunk(std::vector<std::uint8_t>& out, std::string_view type,
                  std::span<const std::uint8_t> data) {
  append_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t type_at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the chunk type and its data, not the length.
  const uLong crc = crc32(0L, out.data() + type_at, static_cast<uInt>(out.size() - type_at));
  append_u32(out, static_cast<std::uint32_t>(crc));
}

// Picks the neighbour closest to left + up - up_left: for 50, 60 and 50 the estimate is 60, so up
// wins. Ties must go to left, then up, then up_left, because a decoder repeats the same choice.
std::uint8_t paeth(std::uint8_t left, std::uint8_t up, std::uint8_t up_left) {
  const int estimate = left + up - up_left;
  const int to_left = std::abs(estimate - left);
  const int to_up = std::abs(estimate - up);
  const int to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) return left;
  return to_up <= to_up_left ? up : up_left;
}

// Filters one scanline with the given PNG filter type (0 to 4) into `out`.
void filter_row(int type, std::span<const std::uint8_t> row, std::span<const std::uint8_t> above,
                std::vector<std::uint8_t>& out) {
  constexpr std::size_t bytes_per_pixel = 4;
  out.clear();
  out.push_back(static_cast<std::uint8_t>(type));
  for (std::size_t i = 0; i < row.size(); ++i) {
    // Neighbours outside the image count as 0, both before the first pixel and above the first
    // row.
    const std::uint8_t left = i >= bytes_per_pixel ? row[i - bytes_per_pixel] : 0;
    const std::uint8_t up = above.empty() ? 0 : above[i];
    const std::uint8_t up_left =
        above.empty() || i < bytes_per_pixel ? 0 : above[i - bytes_per_pixel];
    int predicted = 0;
    switch (type) {
      case 1:
        predicted = left;
        break;
      case 2:
        predicted = up;
        break;
      case 3:
        // The sum is taken as int, so 200 and 100 average to 150 without wrapping at 256.
        predicted = (left + up) / 2;
        break;
      case 4:
        predicted = paeth(left, up, up_left);
        break;
      default:
        break;
    }
    // The difference wraps modulo 256, which a decoder undoes by adding: 3 minus a prediction of 5
    // is stored as 254, and signed_sum counts it as 2.
    out.push_back(static_cast<std::uint8_t>(row[i] - predicted));
  }
}

// The usual heuristic: the filter whose output, read as signed bytes, has the smallest sum.
std::size_t signed_sum(std::span<const std::uint8_t> filtered) {
  std::size_t sum = 0;
  // The leading filter type byte is skipped, since it is not pixel data.
  for (const std::uint8_t byte : filtered.subspan(1)) {
    sum += static_cast<std::size_t>(std::abs(static_cast<int>(static_cast<std::int8_t>(byte))));
  }
  return sum;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> encode_png(const Image& image) {
  const auto side = static_cast<std::size_t>(image.side);
  const std::size_t stride = side * 4;
  // A negative side wraps in the conversion above, but the first test rejects it before the
  // product matters.
  if (image.side <= 0 || image.rgba.size() != stride * side) {
    return std::unexpected("image size does not match its pixel buffer");
  }

  std::vector<std::uint8_t> scanlines;
  scanlines.reserve((stride + 1) * side);
  std::vector<std::uint8_t> candidate;
  std::vector<std::uint8_t> best;
  const std::span<const std::uint8_t> pixels(image.rgba);
  for (std::size_t y = 0; y < side; ++y) {
    const auto row = pixels.subspan(y * stride, stride);
    const auto above =
        y == 0 ? std::span<const std::uint8_t>{} : pixels.subspan((y - 1) * stride, stride);
    std::size_t best_sum = SIZE_MAX;
    for (int type = 0; type <= 4; ++type) {
      filter_row(type, row, above, candidate);
      const std::size_t sum = signed_sum(candidate);
      // Strictly less, so on a tie the lower filter type stays and the output is repeatable.
      if (sum < best_sum) {
        best_sum = sum;
        // Swapping keeps the winner without a copy; the old buffer left in candidate is cleared by
        // the next filter_row.
        best.swap(candidate);
      }
    }
    scanlines.insert(scanlines.end(), best.begin(), best.end());
  }

  // Goes in as the buffer's capacity, the worst case for this input, and comes back from compress2
  // as the length written.
  uLongf compressed_size = compressBound(static_cast<uLong>(scanlines.size()));
  std::vector<std::uint8_t> compressed(compressed_size);
  if (compress2(compressed.data(), &compressed_size, scanlines.data(),
                static_cast<uLong>(scanlines.size()), Z_BEST_COMPRESSION) != Z_OK) {
    return std::unexpected("zlib could not compress the scanlines");
  }
  compressed.resize(compressed_size);

  std::vector<std::uint8_t> header;
  append_u32(header, static_cast<std::uint32_t>(side));
  append_u32(header, static_cast<std::uint32_t>(side));
  header.insert(header.end(),
                {8, 6, 0, 0, 0});  // depth, RGBA, deflate, adaptive filter, no interlace

  std::vector<std::uint8_t> png(signature.begin(), signature.end());
  append_chunk(png, "IHDR", header);
  append_chunk(png, "IDAT", compressed);
  append_chunk(png, "IEND", {});
  return png;
}

}  // namespace larkomir::icon
