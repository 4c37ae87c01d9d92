/*
 * Draws the icon at a given side length from the area each shape covers in each pixel, which gives
 * smooth edges without sampling. Each pixel's colour is summed by area over the bars and the rest
 * of the square, then stored as RGBA with the square's coverage as alpha.
 */
#include "artwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "coverage.h"

namespace larkomir::icon {
namespace {

struct Colour {
  double red;
  double green;
  double blue;
};

constexpr Colour square_colour{0x18, 0x32, 0x59};
constexpr Colour light_bar_colour{0xB6, 0xD2, 0xFB};
constexpr Colour white_bar{0xFF, 0xFF, 0xFF};

// The design on a canvas of side 1; everything scales with the side.
constexpr double corner_radius = 0.20;
constexpr double baseline = 0.75;
constexpr double bar_width = 0.10;

struct Bar {
  double left;
  double height;
  Colour colour;
};

// The bars share one foot line and span 0.275 to 0.725, so the group is centred horizontally, with
// gaps of 0.075.
constexpr std::array bar_layout{
    Bar{0.275, 0.200, light_bar_colour},
    Bar{0.450, 0.325, light_bar_colour},
    Bar{0.625, 0.475, white_bar},
};

// Clamping comes first because narrowing would wrap: 256 would become 0.
std::uint8_t to_byte(double value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

}  // namespace

Image draw_icon(int side) {
  const double s = side;
  Image image{side, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side) * 4)};
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const Box pixel{static_cast<double>(x), static_cast<double>(y), x + 1.0, y + 1.0};
      const double square = rounded_square_coverage(pixel, s, corner_radius * s);
      // The bars lie wholly inside the square and apart from each other, so within a pixel their
      // areas and the square's remaining area add up exactly.
      double red = 0.0;
      double green = 0.0;
      double blue = 0.0;
      double bars = 0.0;
      for (const Bar& bar : bar_layout) {
        // y grows downwards, so the top is the baseline minus the height. At side 40 the white bar
        // runs from (25, 11) to (29, 30).
        const Box box{bar.left * s, (baseline - bar.height) * s, (bar.left + bar_width) * s,
                      baseline * s};
        const double area = overlap_area(pixel, box);
        bars += area;
        red += area * bar.colour.red;
        green += area * bar.colour.green;
        blue += area * bar.colour.blue;
      }
      const double rest = square - bars;
      red += rest * square_colour.red;
      green += rest * square_colour.green;
      blue += rest * square_colour.blue;

      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(side) +
                              static_cast<std::size_t>(x)) *
                             4;
      // Dividing by the coverage undoes the area weighting, so colour is not premultiplied by
      // alpha. A corner pixel covered by 0.25 sums red to 6, stores 6 / 0.25 = 24 and gets alpha
      // 64. The check avoids dividing by zero outside the square.
      if (square > 0.0) {
        image.rgba[at] = to_byte(red / square);
        image.rgba[at + 1] = to_byte(green / square);
        image.rgba[at + 2] = to_byte(blue / square);
      }
      image.rgba[at + 3] = to_byte(square * 255.0);
      // A sliver of coverage can round to alpha 0; clearing its colour makes all fully transparent
      // pixels identical.
      if (image.rgba[at + 3] == 0) {
        image.rgba[at] = image.rgba[at + 1] = image.rgba[at + 2] = 0;
      }
    }
  }
  return image;
}

}  // namespace larkomir::icon
