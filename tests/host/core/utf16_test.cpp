/*
 * Runs tables of strings through to_utf16 and to_utf8 and compares the results code unit by code
 * unit. Each row supplies its input, the expected output and the suffix of its test name.
 * Malformed input is never an error in either direction: it becomes U+FFFD, and the tables fix how
 * many replacements appear and where decoding resumes.
 */
#include "host/utf16.h"

#include <gtest/gtest.h>

namespace {

struct Utf16Case {
  // Becomes part of the test name through the lambda that ends the table, so it must be unique
  // there and hold only letters, digits or underscores.
  const char* name;
  // A view carries its length, so "a\0b"sv stays three bytes; a plain pointer would end at the
  // NUL.
  std::string_view utf8;
  std::u16string_view expected;
};

class ToUtf16 : public testing::TestWithParam<Utf16Case> {};

TEST_P(ToUtf16, DecodesLikeTheEncodingStandard) {
  // An exact-size copy, so that the sanitizers see any read past the end.
  const std::string input(GetParam().utf8);
  const auto converted = larkomir::host::to_utf16(input);
  EXPECT_EQ(converted, GetParam().expected);
  // The terminator must sit right after the last unit, even when the text itself contains a NUL.
  EXPECT_EQ(converted.c_str()[converted.size()], u'\0');
}

using namespace std::string_view_literals;

// For U+1F600, subtracting 0x10000 leaves 0xF600: the upper ten bits give 0xD83D and the lower ten
// 0xDE00. In E0 80 AF, 80 cannot follow E0, so each byte is replaced separately, while E2 82 is a
// valid start and yields one replacement. A hex escape swallows following hex digits, hence a
// letter such as z after it.
INSTANTIATE_TEST_SUITE_P(
    Table, ToUtf16,
    testing::Values(
        Utf16Case{"Empty", ""sv, u""sv},
        Utf16Case{"Ascii", "Local\\ru.larkomir.desktop"sv, u"Local\\ru.larkomir.desktop"sv},
        Utf16Case{"CyrillicTwoByteSequences", "Ларкомир"sv, u"Ларкомир"sv},
        Utf16Case{"GuillemetsAndThreeByteSequence", "«€»"sv, u"«€»"sv},
        Utf16Case{"BeyondBmpBecomesSurrogatePair", "a\xF0\x9F\x98\x80z"sv, u"a\xD83D\xDE00z"sv},
        Utf16Case{"HighestCodePoint", "\xF4\x8F\xBF\xBF"sv, u"\xDBFF\xDFFF"sv},
        Utf16Case{"EmbeddedNulIsKept", "a\0b"sv, u"a\0b"sv},
        Utf16Case{"LoneContinuationByte", "a\x80z"sv, u"a\xFFFDz"sv},
        Utf16Case{"InvalidLeadBytes", "\xC0\xC1\xF5\xFF"sv, u"\xFFFD\xFFFD\xFFFD\xFFFD"sv},
        Utf16Case{"OverlongTwoByteIsTwoReplacements", "\xC0\xAF"sv, u"\xFFFD\xFFFD"sv},
        Utf16Case{"OverlongThreeByteIsThreeReplacements", "\xE0\x80\xAF"sv,
                  u"\xFFFD\xFFFD\xFFFD"sv},
        Utf16Case{"EncodedSurrogateIsThreeReplacements", "\xED\xA0\x80"sv, u"\xFFFD\xFFFD\xFFFD"sv},
        Utf16Case{"AboveU10FFFFIsFourReplacements", "\xF4\x90\x80\x80"sv,
                  u"\xFFFD\xFFFD\xFFFD\xFFFD"sv},
        // A truncated sequence is one replacement, and the byte that broke it is decoded anew.
        Utf16Case{"TruncatedSequenceIsOneReplacementThenTheNextCharacter", "\xE2\x82z"sv,
                  u"\xFFFDz"sv},
        Utf16Case{"TruncatedBeforeAnotherLead", "\xF0\x9F\xD0\xBB"sv, u"\xFFFDл"sv},
        Utf16Case{"TruncatedAtTheEnd", "ok\xF0\x9F\x98"sv, u"ok\xFFFD"sv}),
    [](const auto& row) { return std::string(row.param.name); });

struct Utf8Case {
  const char* name;
  std::u16string_view utf16;
  std::string_view expected;
};

class ToUtf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(ToUtf8, EncodesAndReplacesUnpairedSurrogates) {
  const std::u16string input(GetParam().utf16);
  EXPECT_EQ(larkomir::host::to_utf8(input), GetParam().expected);
}

// EF BF BD is U+FFFD in UTF-8. A high surrogate pairs only with a low one directly after it, so
// the reversed pair gives two replacements.
INSTANTIATE_TEST_SUITE_P(
    Table, ToUtf8,
    testing::Values(
        Utf8Case{"Empty", u""sv, ""sv},
        Utf8Case{"AsciiAndEmbeddedNul", u"C:\\a\0b"sv, "C:\\a\0b"sv},
        Utf8Case{"TwoAndThreeByteSequences", u"Ларкомир «€»"sv, "Ларкомир «€»"sv},
        Utf8Case{"SurrogatePairIsOneFourByteSequence", u"a\xD83D\xDE00z"sv, "a\xF0\x9F\x98\x80z"sv},
        Utf8Case{"HighestCodePoint", u"\xDBFF\xDFFF"sv, "\xF4\x8F\xBF\xBF"sv},
        Utf8Case{"LoneHighSurrogateAtTheEnd", u"a\xD800"sv, "a\xEF\xBF\xBD"sv},
        Utf8Case{"LoneHighSurrogateBeforeText", u"\xD800z"sv, "\xEF\xBF\xBDz"sv},
        Utf8Case{"LoneLowSurrogate", u"\xDC00"sv, "\xEF\xBF\xBD"sv},
        Utf8Case{"ReversedPairIsTwoReplacements", u"\xDC00\xD800"sv, "\xEF\xBF\xBD\xEF\xBF\xBD"sv}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
