/*
 * Tests the coverage geometry and the finished drawing against values known in advance. The
 * coverage tests treat each pixel as a unit box on the canvas: one compares the sum over the whole
 * canvas with a closed formula, the other looks at single pixels near a corner, on an edge and in
 * the middle. The last test draws the icon at 256 and reads single pixels from its buffer.
 */
#include "coverage.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "artwork.h"

namespace larkomir::icon {
namespace {

// The unit boxes tile the canvas without gaps or overlaps, so their sum is the area of the whole
// shape.
double canvas_coverage(int side, double radius) {
  double total = 0.0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      total += rounded_square_coverage(Box{1.0 * x, 1.0 * y, x + 1.0, y + 1.0}, side, radius);
    }
  }
  return total;
}

// Summed over the canvas, exact coverage must give the rounded square's area, S² − (4 − π)r²,
// whatever the pixel grid: a wrong arc integral or a mirrored corner shows up here.
TEST(RoundedSquareCoverage, SumsToTheShapesArea) {
  struct Case {
    const char* fault;
    int side;
    double radius;
  };
  for (const Case& c :
       {Case{"radius off the pixel grid", 16, 3.2}, Case{"radius off the grid, odd size", 24, 4.8},
        Case{"radius on the grid", 256, 51.2}, Case{"corners meeting in the middle", 10, 5.0}}) {
    // With side 10 and radius 5 the corners use up the square and this gives 25π, about 78.54, the
    // area of a circle.
    const double expected = c.side * c.side - (4.0 - std::numbers::pi) * c.radius * c.radius;
    EXPECT_NEAR(canvas_coverage(c.side, c.radius), expected, 1e-9) << c.fault;
  }
}

TEST(RoundedSquareCoverage, CornerPixelsAreSymmetricAndEdgesAreFull) {
  constexpr int test_side = 24;
  constexpr double test_radius = 4.8;
  const auto at = [](int x, int y) {
    return rounded_square_coverage(Box{1.0 * x, 1.0 * y, x + 1.0, y + 1.0}, test_side, test_radius);
  };
  // Pixel (0, 1) is cut by the arc, so its mirror images at three corners must agree, up to
  // rounding.
  EXPECT_NEAR(at(0, 1), at(test_side - 1, 1), 1e-12);
  EXPECT_NEAR(at(0, 1), at(1, 0), 1e-12);
  EXPECT_NEAR(at(0, 1), at(test_side - 2, test_side - 1), 1e-12);
  // Even this pixel's innermost point (1, 1) is about 5.37 from the arc's centre (4.8, 4.8),
  // beyond the radius.
  EXPECT_LT(at(0, 0), 0.1);
  EXPECT_DOUBLE_EQ(at(0, test_side / 2), 1.0);
  EXPECT_DOUBLE_EQ(at(test_side / 2, test_side / 2), 1.0);
}

TEST(DrawIcon, SolidAreasHoldTheDesignColours) {
  const Image image = draw_icon(256);
  const auto pixel = [&](int x, int y) {
    const auto at = static_cast<std::size_t>((y * 256 + x) * 4);
    return std::array{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
  };
  using P = std::array<std::uint8_t, 4>;
  // Exact equality works because the chosen pixels avoid blended edges; row 70, which the bar's
  // top at 70.4 crosses, would not do.
  EXPECT_EQ(pixel(0, 0), (P{0, 0, 0, 0})) << "outside the rounded corner is transparent";
  EXPECT_EQ(pixel(128, 20), (P{0x18, 0x32, 0x59, 255})) << "square";
  EXPECT_EQ(pixel(80, 180), (P{0xB6, 0xD2, 0xFB, 255})) << "left bar";
  EXPECT_EQ(pixel(128, 140), (P{0xB6, 0xD2, 0xFB, 255})) << "middle bar";
  EXPECT_EQ(pixel(172, 80), (P{0xFF, 0xFF, 0xFF, 255})) << "right bar";
  EXPECT_EQ(pixel(172, 66), (P{0x18, 0x32, 0x59, 255})) << "above the right bar's top at 70.4";
  EXPECT_EQ(pixel(128, 193), (P{0x18, 0x32, 0x59, 255})) << "below the baseline at 192";
}

}  // namespace
}  // namespace larkomir::icon
