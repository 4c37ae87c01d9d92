// NFC cases beyond what the IDNA data exercises.
#include "nfc.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct NfcCase {
  const char* name;
  std::u32string input;
  std::u32string nfc;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const NfcCase& c, std::ostream* os) {
  *os << c.name;
}

class Nfc : public testing::TestWithParam<NfcCase> {};

TEST_P(Nfc, Normalizes) {
  EXPECT_EQ(url::idna::to_nfc(GetParam().input), GetParam().nfc);
  EXPECT_TRUE(url::idna::is_nfc(GetParam().nfc));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Nfc,
    testing::Values(
        NfcCase{"ComposesBaseAndMark", U"e\u0301", U"\u00E9"},
        // Hangul: L+V+T composes algorithmically, LV+T too.
        NfcCase{"HangulLvt", U"\u1100\u1161\u11A8", U"\uAC01"},
        NfcCase{"HangulLvPlusT", U"\uAC00\u11A8", U"\uAC01"},
        // A T jamo that is TBase itself is no trailing consonant.
        NfcCase{"HangulTBaseDoesNotCompose", U"\uAC00\u11A7", U"\uAC00\u11A7"},
        NfcCase{"HangulSyllableDecomposesAndRecomposes", U"\uD4DB", U"\uD4DB"},
        // Canonical ordering: ccc 220 (dot below) before ccc 230 (acute), then composition.
        NfcCase{"ReordersMarks", U"a\u0301\u0323", U"\u1EA1\u0301"},
        // A mark of the same class between blocks the second one.
        NfcCase{"BlockedBySameClass", U"a\u0301\u0301", U"\u00E1\u0301"},
        // U+0958 is a composition exclusion: it stays decomposed.
        NfcCase{"CompositionExclusion", U"\u0958", U"\u0915\u093C"},
        // Singleton decompositions never recompose: U+212B ANGSTROM SIGN -> U+00C5.
        NfcCase{"Singleton", U"\u212B", U"\u00C5"},
        // Two starters that compose (U+0B47 + U+0B3E -> U+0B4B).
        NfcCase{"StarterPlusStarter", U"\u0B47\u0B3E", U"\u0B4B"},
        // Non-starter at the start has nothing to compose with.
        NfcCase{"LeadingMark", U"\u0301a", U"\u0301a"},
        // U+1E9B decomposes to U+017F U+0307; the dot below moves before the dot above, and only
        // U+017F U+0307 composes again.
        NfcCase{"RecursiveDecomposition", U"\u1E9B\u0323", U"\u1E9B\u0323"},
        // Above the BMP: U+1D15E MUSICAL SYMBOL HALF NOTE is excluded from composition.
        NfcCase{"AstralExclusion", U"\U0001D15E", U"\U0001D157\U0001D165"}),
    [](const testing::TestParamInfo<NfcCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(NfcLongInput, LongRunOfMarksIsSortedNotQuadratic) {
  // 200,000 marks of alternating classes: insertion-sort ordering would take ~10^10 steps.
  std::u32string input = U"a";
  for (int i = 0; i < 100'000; ++i) input += U"\u0301\u0323";
  const std::u32string nfc = url::idna::to_nfc(input);
  ASSERT_EQ(nfc.size(), input.size() - 1);
  EXPECT_EQ(nfc[0], U'\u1EA1');  // a + dot below
  EXPECT_EQ(nfc[1], U'\u0323');
  EXPECT_EQ(nfc.back(), U'\u0301');
}

}  // namespace
