// Punycode cases that the WPT data does not reach: RFC 3492's own samples, malformed input,
// arithmetic overflow, and long labels (the encoder and decoder must not be quadratic).
#include "punycode.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct RoundTrip {
  const char* name;
  std::u32string decoded;
  const char* encoded;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) {
  *os << c.name;
}

class PunycodeRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(PunycodeRoundTrip, EncodesAndDecodes) {
  const RoundTrip& c = GetParam();
  const auto encoded = url::idna::punycode_encode(c.decoded);
  ASSERT_TRUE(encoded.has_value());
  EXPECT_EQ(*encoded, c.encoded);
  const auto decoded = url::idna::punycode_decode(c.encoded);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, c.decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc3492, PunycodeRoundTrip,
    testing::Values(
        // RFC 3492 section 7.1 (A) Arabic (Egyptian): only non-basic code points.
        RoundTrip{"OnlyNonBasic",
                  U"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634"
                  U"\u0639\u0631\u0628\u064A\u061F",
                  "egbpdaj6bu4bxfgehfvwxn"},
        // (L) 3<nen>B<gumi><kinpachi><sensei>: basic code points interleaved, upper case kept.
        RoundTrip{"BasicAndNonBasicInterleaved", U"3\u5E74B\u7D44\u91D1\u516B\u5148\u751F",
                  "3B-ww4c5e180e575a65lsy2b"},
        // (Q) <amuro><namie>-with-SUPER-MONKEYS: a hyphen inside the basic part.
        RoundTrip{"HyphenInBasicPart", U"\u5B89\u5BA4\u5948\u7F8E\u6075-with-SUPER-MONKEYS",
                  "-with-SUPER-MONKEYS-pc58ag80a8qai00g7n9n"},
        // Astral code points and a repeated one.
        RoundTrip{"AstralRepeated", U"a\U0001F600b\U0001F600", "ab-no82aba"},
        RoundTrip{"AllBasic", U"abc", "abc-"}, RoundTrip{"Empty", U"", ""}),
    [](const testing::TestParamInfo<RoundTrip>& param_info) {
      return std::string(param_info.param.name);
    });

struct Malformed {
  const char* name;
  const char* input;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Malformed& c, std::ostream* os) {
  *os << c.name;
}

class PunycodeMalformed : public testing::TestWithParam<Malformed> {};

TEST_P(PunycodeMalformed, FailsToDecode) {
  EXPECT_FALSE(url::idna::punycode_decode(GetParam().input).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Decode, PunycodeMalformed,
    testing::Values(Malformed{"TruncatedNumber", "a-z"},  // 'z' = 25 >= t: another digit due
                    Malformed{"NotADigit", "a-b!"}, Malformed{"NonAsciiBasicPart", "\xC3\xA9-ca"},
                    // A delimiter at the start is not a delimiter: '-' is then no digit.
                    Malformed{"LeadingDelimiterIsNoDigit", "-abc"},
                    // Eight '9's: the variable-length integer overflows 31 bits.
                    Malformed{"IntegerOverflow", "99999999999"},
                    // Decodes beyond U+10FFFF without overflowing.
                    Malformed{"AboveUnicode", "99999a"}),
    [](const testing::TestParamInfo<Malformed>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(Punycode, EncodeFailsWhenDeltaOverflows) {
  // After 2000 handled code points, the jump to U+10FFFF adds (0x10FFFF - 0xEA) * 2001 to
  // delta: past 31 bits.
  std::u32string input(2000, U'\u00E9');
  input.push_back(U'\U0010FFFF');
  EXPECT_FALSE(url::idna::punycode_encode(input).has_value());
}

TEST(Punycode, LongLabelsRoundTripInNearLinearTime) {
  // 200,000 distinct code points in a scrambled order: the textbook algorithms would do about
  // 10^10 steps here.
  std::u32string text;
  for (char32_t i = 0; i < 200'000; ++i) text.push_back(0x4E00 + (i * 7919) % 200'000);
  text.insert(text.begin() + 1000, U'a');
  const auto encoded = url::idna::punycode_encode(text);
  ASSERT_TRUE(encoded.has_value());
  const auto decoded = url::idna::punycode_decode(*encoded);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, text);
}

}  // namespace
