/*
 * Checks how version texts become four numbers, and which installed version, if one is above ours,
 * is given as the reason to refuse.
 */
#include "installer/version_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace larkomir::installer {
namespace {

TEST(VersionGuard, ParsesThreeOrFourNumericParts) {
  EXPECT_EQ(parse_version("1.2.3"), (Version{1, 2, 3, 0}));
  EXPECT_EQ(parse_version("99.0.0.7"), (Version{99, 0, 0, 7}));
  // The last text has the right shape but its first number is too large, so overflow must be
  // refused, not wrapped.
  for (const char* text : {"", "1", "1.2", "1.2.3.4.5", "1..3", "1.2.x", "1.2.3-beta", " 1.2.3",
                           "1.2.3.", "-1.2.3", "99999999999.0.0"}) {
    EXPECT_FALSE(parse_version(text).has_value()) << text;
  }
}

TEST(VersionGuard, TheNewestInstalledVersionAboveOursRefuses) {
  struct Case {
    const char* ours;
    std::vector<std::string> installed;  // entry's DisplayVersion, installed program's record
    std::optional<std::string> refusing;
  };
  const Case cases[] = {
      {"1.0.0", {}, std::nullopt},
      {"1.0.0", {"1.0.0", "1.0.0.0"}, std::nullopt},
      {"1.0.0", {"0.9.0"}, std::nullopt},
      {"0.9.0", {"1.0.0"}, "1.0.0"},
      {"1.0.0", {"0.9.0", "1.10.0.0"}, "1.10.0.0"},  // the program is newer than its entry
      {"1.0.0", {"", "99.0.0.0"}, "99.0.0.0"},       // no entry, the program still there
      {"1.0.0", {"garbage", "1.0.0.1"}, "1.0.0.1"},
      {"1.0.0", {"garbage"}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(newer_installed_version(c.ours, c.installed), c.refusing) << c.ours;
  }
}

}  // namespace
}  // namespace larkomir::installer
