// "domain to ASCII" cases that the WPT data does not cover: ill-formed UTF-8, ASCII domains kept
// when ToASCII fails on them (not strict) and checked in full (strict), strict mode, and long
// inputs.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "url/idna.h"

namespace {

using url::IdnaError;

struct Case {
  const char* name;
  std::string input;
  bool be_strict;
  std::expected<std::string, IdnaError> expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class DomainToAscii : public testing::TestWithParam<Case> {};

TEST_P(DomainToAscii, GivesExpectedResult) {
  const Case& c = GetParam();
  // An exact-size copy, so that the sanitizers see any read past the end.
  const std::vector<char> bytes(c.input.begin(), c.input.end());
  const auto result =
      url::domain_to_ascii(std::string_view(bytes.data(), bytes.size()), c.be_strict);
  if (c.expected) {
    ASSERT_TRUE(result.has_value()) << "error " << static_cast<int>(result.error());
    EXPECT_EQ(*result, *c.expected);
  } else {
    ASSERT_FALSE(result.has_value()) << *result;
    EXPECT_EQ(result.error(), c.expected.error());
  }
}

std::unexpected<IdnaError> fails(IdnaError e) {
  return std::unexpected(e);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DomainToAscii,
    testing::Values(
        // Ill-formed UTF-8 decodes to U+FFFD, which is disallowed: never a crash, never a
        // silently dropped byte.
        Case{"LoneContinuationByte", "a\x80.com", false, fails(IdnaError::disallowed_code_point)},
        Case{"TruncatedSequenceAtEnd", "caf\xC3", false, fails(IdnaError::disallowed_code_point)},
        // An overlong "." must not split the label.
        Case{"OverlongFullStop",
             "a\xC0\xAE"
             "b",
             false, fails(IdnaError::disallowed_code_point)},
        Case{"EncodedSurrogate", "\xED\xA0\x80", false, fails(IdnaError::disallowed_code_point)},
        Case{"AboveUnicode", "\xF4\x90\x80\x80", false, fails(IdnaError::disallowed_code_point)},
        Case{"WellFormedTwoByte",
             "B\xC3\xBC"
             "cher.de",
             false, std::string("xn--bcher-kva.de")},
        // Mapping: full-width letters and U+3002 IDEOGRAPHIC FULL STOP become ASCII.
        Case{"FullWidthAndIdeographicStop",
             "\xEF\xBC\xA5\xEF\xBC\xB8\xE3\x80\x82"
             "com",
             false, std::string("ex.com")},
        // Strict ToASCII must not let an upper-case ACE prefix through unchecked.
        Case{"UpperCaseAceIsDecoded", "XN--ZCA.Com", true, std::string("xn--zca.com")},
        // "xn--a" is well-formed Punycode for U+0080, which is disallowed.
        Case{"UpperCaseAceDecodesToDisallowed", "XN--A", true,
             fails(IdnaError::disallowed_code_point)},
        // Not strict, an ASCII domain on which ToASCII fails is kept, lower-cased; a non-ASCII
        // one still fails, also on the error of an ASCII label (see DigitLabelAfterRtl too).
        Case{"AsciiKeptWhenToAsciiFails", "XN--A.Com", false, std::string("xn--a.com")},
        Case{"AsciiKeptWhenBidiRuleFails", "xn--4db.1A", false, std::string("xn--4db.1a")},
        Case{"NonAsciiFailsOnAsciiLabel", "XN--A.\xC3\xBC", false,
             fails(IdnaError::disallowed_code_point)},
        // IgnoreInvalidPunycode=false: a label that is not Punycode fails, not kept as it is.
        Case{"InvalidPunycodeNotIgnored", "xn--a$b.\xC3\xBC", false,
             fails(IdnaError::punycode_failure)},
        Case{"AsciiUpperCaseLowered", "ExAmPlE.CoM.", false, std::string("example.com.")},
        Case{"AceOfAsciiOnly", "xn--abc-", true, fails(IdnaError::punycode_failure)},
        Case{"EmptyAce", "xn--", true, fails(IdnaError::punycode_failure)},
        Case{"OnlyIgnoredCodePoints", "\xC2\xAD", false, fails(IdnaError::empty_result)},
        Case{"EmptyInput", "", false, fails(IdnaError::empty_result)},
        // Punycode that decodes to a non-NFC label (a + U+0301) fails.
        Case{"AceNotNfc", "xn--a-xbb", true, fails(IdnaError::invalid_label)},
        Case{"LeadingCombiningMark",
             "\xCC\x81"
             "a",
             false, fails(IdnaError::invalid_label)},
        // ZWJ after a virama is allowed (RFC 5892 A.2); elsewhere it is not.
        Case{"ZwjAfterVirama", "\xE0\xA4\x95\xE0\xA5\x8D\xE2\x80\x8D", false,
             std::string("xn--11b6iy14e")},
        Case{"ZwjWithoutVirama",
             "a\xE2\x80\x8D"
             "b",
             false, fails(IdnaError::joiner_context)},
        // RFC 5892 A.1: ZWNJ between a dual-joining letter and one that joins to the right,
        // with transparent marks allowed in between.
        Case{"ZwnjBetweenJoiningLetters", "\xD9\x84\xE2\x80\x8C\xD9\x84", false,
             std::string("xn--ghba319q")},
        Case{"ZwnjAcrossTransparentMark", "\xD9\x84\xD8\x90\xE2\x80\x8C\xD9\x84", false,
             std::string("xn--yfb7hb315x")},
        Case{"ZwnjAfterNonJoining",
             "\xD9\x84\xE2\x80\x8C"
             "a",
             false, fails(IdnaError::joiner_context)},
        // RFC 5893: an RTL label may end in NSM; must not mix EN and AN (rule 4).
        Case{"RtlLabelEndingInNsm", "\xD7\x90\xD6\xB7.com", false, std::string("xn--fdb3c.com")},
        Case{"RtlLabelMixingEnAndAn",
             "\xD7\x90"
             "1\xD9\xA0",
             false, fails(IdnaError::bidi_rule)},
        // In a Bidi domain name, a non-LDH LTR label must end in L or EN (rule 6)...
        Case{"LtrLabelEndingInOnInBidiDomain", "a!.\xD7\x90", false, fails(IdnaError::bidi_rule)},
        Case{"LtrLabelEndingInOnWithoutBidi", "a!.com", false, std::string("a!.com")},
        // ...and so must an LDH label, before or after the RTL one, also when the RTL label
        // arrives as Punycode.
        Case{"LdhLabelBreakingRuleSix", "a-.\xD7\x90", false, fails(IdnaError::bidi_rule)},
        Case{"DigitLabelBeforeRtl", "1a.\xD7\x90", false, fails(IdnaError::bidi_rule)},
        Case{"LetterLabelBeforeRtl", "a1.\xD7\x90", false, std::string("a1.xn--4db")},
        Case{"DigitLabelAfterRtl", "\xD7\x90.1a", false, fails(IdnaError::bidi_rule)},
        Case{"DigitLabelAfterPunycodeRtl", "xn--4db.1a", true, fails(IdnaError::bidi_rule)},
        // Without CheckHyphens, a label must not begin with "xn--", as "xn--xn--a--gua"
        // decodes to; strict, hyphens in the 3rd and 4th places fail it before that.
        Case{"DecodedLabelBeginningWithAce", "xn--xn--a--gua.\xC3\xBC", false,
             fails(IdnaError::invalid_label)},
        Case{"StrictDecodedLabelBeginningWithAce", "xn--xn--a--gua", true,
             fails(IdnaError::invalid_label)},
        // beStrict: hyphens, STD3 ASCII rules and DNS lengths.
        Case{"StrictLeadingHyphen", "-x.com", true, fails(IdnaError::invalid_label)},
        Case{"StrictHyphens34", "ab--c.com", true, fails(IdnaError::invalid_label)},
        Case{"StrictUnderscore", "a_b.com", true, fails(IdnaError::disallowed_code_point)},
        Case{"StrictEmptyLabel", "a..com", true, fails(IdnaError::dns_length)},
        Case{"StrictLabel64", std::string(64, 'a') + ".com", true, fails(IdnaError::dns_length)},
        Case{"StrictLabel63", std::string(63, 'a') + ".com", true, std::string(63, 'a') + ".com"},
        Case{"StrictRootDotAllowed", "example.com.", true, std::string("example.com.")},
        Case{"StrictDomain254",
             std::string(250, 'a').insert(50, ".").insert(110, ".").insert(170, ".").insert(230,
                                                                                            "."),
             true, fails(IdnaError::dns_length)},
        Case{"NotStrictUnderscore", "a_b.com", false, std::string("a_b.com")}),
    [](const testing::TestParamInfo<Case>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(DomainToAsciiLongInput, MegabyteLabelIsHandledInNearLinearTime) {
  // One label of 300,000 mostly distinct non-ASCII code points, and one of 300,000 joiners
  // between Arabic letters: quadratic Punycode or CONTEXTJ would not finish.
  std::string cjk;
  for (char32_t i = 0; i < 20'000; ++i) {
    const char32_t cp = 0x4E00 + (i * 7919) % 20'000;
    cjk += static_cast<char>(0xE0 | (cp >> 12));
    cjk += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    cjk += static_cast<char>(0x80 | (cp & 0x3F));
  }
  std::string long_label;
  for (int i = 0; i < 15; ++i) long_label += cjk;
  const auto result = url::domain_to_ascii(long_label);
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->starts_with("xn--"));

  std::string joiners = "\xD9\x84";  // U+0644 ARABIC LETTER LAM (dual-joining)
  for (int i = 0; i < 100'000; ++i) joiners += "\xE2\x80\x8C\xD9\x84";
  EXPECT_TRUE(url::domain_to_ascii(joiners).has_value());
}

}  // namespace
