/*
 * Checks the arithmetic that places a window in the middle of the work area, with sizes, scale and
 * frame passed in as plain numbers so that no window is needed. A logical inner size is clamped,
 * scaled to pixels and enlarged by the frame, and half of the space left over is added to the work
 * area's origin. The position is expected in pixels and again divided by the scale.
 */
#include "host/centering.h"

#include <gtest/gtest.h>

namespace {

using larkomir::host::CenteredPlacement;
using larkomir::host::CenteringInput;
using larkomir::host::LogicalSize;
using larkomir::host::Rect;

// What AdjustWindowRect gives for WS_OVERLAPPEDWINDOW at 96 and 144 DPI on Windows 10.
constexpr Rect frame_100{-8, -31, 8, 8};
constexpr Rect frame_150{-11, -45, 11, 11};

struct CenteringCase {
  const char* name;
  // In order: inner size, minimum, maximum, scale, frame borders if known, work area.
  CenteringInput input;
  // In order: client size, outer size, position in pixels, logical position.
  CenteredPlacement expected;
};

class Centering : public testing::TestWithParam<CenteringCase> {};

TEST_P(Centering, PlacesAndSizesTheWindow) {
  EXPECT_EQ(larkomir::host::center_on_work_area(GetParam().input), GetParam().expected);
}

const LogicalSize main_size{1360, 860};
const LogicalSize main_min{500, 380};

// In the first row the width takes both side borders, 1360 + 8 + 8 = 1376, but the height only the
// top one, 860 + 31 = 891. The position is then (1920 − 1376) / 2 = 272 and (1040 − 891) / 2 =
// 74.5, cut to 74. With the taskbar on the left, x is 48 + (1872 − 1376) / 2 = 296. In the maximum
// row the height limit of 350 lies below the minimum of 380, and the minimum wins.
INSTANTIATE_TEST_SUITE_P(
    Table, Centering,
    testing::Values(CenteringCase{"ClientAreaIsTheInnerSizeAt100Percent",
                                  {main_size, main_min, {}, 1.0, frame_100, {0, 0, 1920, 1040}},
                                  {{1360, 860}, {1376, 891}, {272, 74}, {272, 74}}},
                    CenteringCase{"ClientAreaScalesTo2040x1290At150Percent",
                                  {main_size, main_min, {}, 1.5, frame_150, {0, 0, 2880, 1680}},
                                  {{2040, 1290}, {2062, 1335}, {409, 172}, {409 / 1.5, 172 / 1.5}}},
                    // (728 − 891) / 2 = −81.5: truncation gives −81 where flooring would give −82.
                    CenteringCase{"WorkAreaSmallerThanWindowKeepsSizeAndTruncatesNegativeOffset",
                                  {main_size, main_min, {}, 1.0, frame_100, {0, 0, 1366, 728}},
                                  {{1360, 860}, {1376, 891}, {-5, -81}, {-5, -81}}},
                    CenteringCase{"WorkAreaOffsetOfATaskbarOnTheLeftIsAdded",
                                  {main_size, main_min, {}, 1.0, frame_100, {48, 0, 1920, 1080}},
                                  {{1360, 860}, {1376, 891}, {296, 94}, {296, 94}}},
                    CenteringCase{"InnerSizeBelowTheMinimumIsClampedBeforeScaling",
                                  {{300, 200}, main_min, {}, 1.5, std::nullopt, {0, 0, 1000, 1000}},
                                  {{750, 570}, {750, 570}, {125, 215}, {125 / 1.5, 215 / 1.5}}},
                    CenteringCase{"MaximumClampsButNeverBelowTheMinimum",
                                  {{2000, 300},
                                   LogicalSize{500, 380},
                                   LogicalSize{1000, 350},
                                   1.0,
                                   std::nullopt,
                                   {0, 0, 1000, 1000}},
                                  {{1000, 380}, {1000, 380}, {0, 310}, {0, 310}}},
                    CenteringCase{"FailedAdjustWindowRectAddsNoFrame",
                                  {main_size, main_min, {}, 1.0, std::nullopt, {0, 0, 1920, 1040}},
                                  {{1360, 860}, {1360, 860}, {280, 90}, {280, 90}}},
                    // 100.5 × 1.0: a half rounds away from zero (to even would give 100).
                    CenteringCase{"HalvesRoundAwayFromZero",
                                  {{100.5, 102.5}, {}, {}, 1.0, std::nullopt, {0, 0, 301, 303}},
                                  {{101, 103}, {101, 103}, {100, 100}, {100, 100}}},
                    // 1360 × 1.25 = 1700, 860 × 1.25 = 1075; 125 % is a common laptop setting.
                    CenteringCase{
                        "FractionalScaleOf125Percent",
                        {main_size, main_min, {}, 1.25, std::nullopt, {0, 0, 1536, 824}},
                        {{1700, 1075}, {1700, 1075}, {-82, -125}, {-82 / 1.25, -125 / 1.25}}}),
    [](const auto& row) { return std::string(row.param.name); });

// Unlike in the placements above, the bottom border counts here: 500 + 8 + 8 = 516 and 380 + 31 +
// 8 = 419.
TEST(OuterSizeForClient, AddsAllFourBorders) {
  EXPECT_EQ(larkomir::host::outer_size_for_client({500, 380}, frame_100),
            (larkomir::host::PhysicalSize{516, 419}));
}

TEST(ToPhysical, SaturatesInsteadOfOverflowing) {
  // Scaled, these are 2e12 and −2e12, outside the range of a 32-bit integer, where a plain
  // conversion from double is undefined behaviour; the result must stop at the nearest limit.
  const auto size = larkomir::host::to_physical({1e12, -1e12}, 2.0);
  EXPECT_EQ(size.width, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(size.height, std::numeric_limits<std::int32_t>::min());
}

}  // namespace
