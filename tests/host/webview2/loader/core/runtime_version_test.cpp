/*
 * Checks that a version text is read strictly as four 32-bit numbers, that versions compare by
 * number, and that a pv value tells an installed runtime from a removed one.
 */
#include "webview2/loader/core/runtime_version.h"

#include <gtest/gtest.h>

namespace larkomir::webview2::loader {
namespace {

TEST(ParseRuntimeVersion, ReadsFourNumbers) {
  const auto version = parse_runtime_version(L"120.0.2210.91");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->parts, (std::array<std::uint32_t, 4>{120, 0, 2210, 91}));
  // 4294967295 is the largest 32-bit value; 4294967296 is refused below, where wrapping would give
  // 0.
  EXPECT_EQ(parse_runtime_version(L"4294967295.0.0.0")->parts[0], 4294967295u);
}

TEST(ParseRuntimeVersion, RefusesWhatIsNotExactlyFourNumbers) {
  struct Case {
    const char* fault;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"empty", L""},
      {"three parts accepted as four", L"120.0.2210"},
      {"five parts truncated", L"1.2.3.4.5"},
      {"empty part read as zero", L"120..2210.91"},
      {"trailing dot", L"120.0.2210.91."},
      {"channel suffix taken as version", L"120.0.2210.91 beta"},
      {"sign accepted", L"-1.0.0.0"},
      {"32-bit overflow wraps", L"4294967296.0.0.0"},
      {"letters", L"12a.0.0.0"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(parse_runtime_version(c.text)) << c.fault;
  }
}

TEST(RuntimeVersion, ComparesPartByPartNumerically) {
  // As text, 1000 sorts before 616 and 10 before 9, so a string comparison would fail both of
  // these lines.
  EXPECT_LT(*parse_runtime_version(L"86.0.616.0"), *parse_runtime_version(L"86.0.1000.0"));
  EXPECT_LT(*parse_runtime_version(L"9.9.9.9"), *parse_runtime_version(L"10.0.0.0"));
  EXPECT_EQ(*parse_runtime_version(L"86.0.616.0"), minimum_runtime_version);
}

TEST(PvMeansInstalled, FollowsMicrosoftsInstallationCheck) {
  EXPECT_TRUE(pv_means_installed(L"120.0.2210.91"));
  // One non-zero part is enough to count as installed; a well-formed version is refused when its
  // four parts are zero.
  EXPECT_TRUE(pv_means_installed(L"0.0.0.1"));
  EXPECT_FALSE(pv_means_installed(std::nullopt));
  EXPECT_FALSE(pv_means_installed(L""));
  EXPECT_FALSE(pv_means_installed(L"0.0.0.0")) << "left behind by an uninstall";
  EXPECT_FALSE(pv_means_installed(L"garbage"));
}

}  // namespace
}  // namespace larkomir::webview2::loader
