/*
 * Checks the pixel steps that turn icon data into RGBA, on buffers of one or two pixels with four
 * bytes each. The alpha is the fourth byte throughout, and the steps that change pixels do so in
 * place.
 */
#include "config/icon_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Pixels = std::vector<std::uint8_t>;

TEST(IconDimension, NonPositiveMetricsBecome32) {
  EXPECT_EQ(larkomir::config::icon_dimension(48), 48U);
  EXPECT_EQ(larkomir::config::icon_dimension(0), 32U);
  EXPECT_EQ(larkomir::config::icon_dimension(-1), 32U);
}

// A single alpha of 1 is enough to make the mask unnecessary.
TEST(IconPixels, MaskIsNeededOnlyWhenEveryAlphaIsZero) {
  EXPECT_TRUE(larkomir::config::needs_mask(Pixels{1, 2, 3, 0, 4, 5, 6, 0}));
  EXPECT_FALSE(larkomir::config::needs_mask(Pixels{1, 2, 3, 0, 4, 5, 6, 1}));
}

TEST(IconPixels, MaskGivesOpaqueWhereItIsZeroAndTransparentElsewhere) {
  Pixels colour{1, 2, 3, 0, 4, 5, 6, 0};
  const Pixels mask{0, 0, 0, 0, 255, 255, 255, 0};
  larkomir::config::apply_mask(colour, mask);
  EXPECT_EQ(colour, (Pixels{1, 2, 3, 255, 4, 5, 6, 0}));
}

// Four bytes of colour against eight of mask: the colour stays as it was.
TEST(IconPixels, MaskOfAnotherSizeIsIgnored) {
  Pixels colour{1, 2, 3, 0};
  larkomir::config::apply_mask(colour, Pixels{0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(colour, (Pixels{1, 2, 3, 0}));
}

TEST(IconPixels, BgraBecomesRgba) {
  Pixels pixels{0x59, 0x32, 0x18, 0xFF, 0xFB, 0xD2, 0xB6, 0x80};
  larkomir::config::bgra_to_rgba(pixels);
  EXPECT_EQ(pixels, (Pixels{0x18, 0x32, 0x59, 0xFF, 0xB6, 0xD2, 0xFB, 0x80}));
}

}  // namespace
