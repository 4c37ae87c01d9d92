/*
 * Checks which strings parse_semver accepts and which it refuses. Accepted inputs are compared as
 * whole structs, so text landing in the wrong field fails too. Refused inputs share one
 * parameterized body fed by the table at the end.
 */
#include "host/semver.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseSemver, ReadsCoreWithoutPreReleaseOrBuild) {
  const auto version = larkomir::host::parse_semver("1.0.0");
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(*version, (larkomir::host::SemVer{1, 0, 0, "", ""}));
}

TEST(ParseSemver, ReadsPreReleaseWithHyphensAndBuild) {
  // The first hyphen ends the patch number, so the second stays inside "rc-1.0.alpha". Build text
  // keeps its leading zeros, although the numeric pre-release in "1.0.0-01" is refused.
  const auto version = larkomir::host::parse_semver("10.20.30-rc-1.0.alpha+build.007");
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(*version, (larkomir::host::SemVer{10, 20, 30, "rc-1.0.alpha", "build.007"}));
}

TEST(ParseSemver, ReadsTheLargest64BitNumbers) {
  // This is 2^64 - 1; the refusal table holds the next number up, which must not wrap to 0.
  const auto version = larkomir::host::parse_semver("18446744073709551615.0.0");
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->major, 18446744073709551615ULL);
}

class ParseSemverRefuses : public testing::TestWithParam<const char*> {};

TEST_P(ParseSemverRefuses, AsAConfigError) {
  const auto version = larkomir::host::parse_semver(GetParam());
  ASSERT_FALSE(version.has_value()) << GetParam();
  EXPECT_EQ(version.error().kind(), larkomir::host::ErrorKind::config);
}

INSTANTIATE_TEST_SUITE_P(Table, ParseSemverRefuses,
                         testing::Values("", "1", "1.0", "1.0.0.0", "01.0.0", "1.00.0", "v1.0.0",
                                         " 1.0.0", "1.0.0 ", "1..0", "1.0.0-", "1.0.0+", "1.0.0-01",
                                         "1.0.0-a..b", "1.0.0+a..b", "1.0.0-a_b",
                                         "18446744073709551616.0.0", "-1.0.0", "1.0.x"));

}  // namespace
