// Input bytes are decoded as the Encoding Standard's UTF-8 decoder does before parsing: each
// maximal ill-formed subpart becomes one U+FFFD (percent-encoded as %EF%BF%BD in a path).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "url/url.h"

namespace {

struct Utf8Case {
  const char* fault;
  std::string path_bytes;  // appended to "https://h/"
  const char* pathname;
};

class Utf8Input : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Input, DecodesLikeTheEncodingStandard) {
  const auto& c = GetParam();
  const std::string text = "https://h/" + c.path_bytes;
  // An exact-size copy: reading past a truncated sequence would run off its end.
  const auto bytes = std::make_unique<char[]>(text.size());
  std::copy(text.begin(), text.end(), bytes.get());
  const auto parsed = url::parse(std::string_view(bytes.get(), text.size()));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->pathname(), c.pathname);
}

constexpr const char* fffd = "%EF%BF%BD";

INSTANTIATE_TEST_SUITE_P(
    Url, Utf8Input,
    testing::Values(
        Utf8Case{"valid_four_byte_sequence_replaced", "\xF0\x9F\x98\x80", "/%F0%9F%98%80"},
        Utf8Case{"lone_continuation_byte_kept", "\x80", "/%EF%BF%BD"},
        Utf8Case{"invalid_lead_byte_kept",
                 "a\xFF"
                 "b",
                 "/a%EF%BF%BDb"},
        Utf8Case{"truncated_sequence_read_past_end", "\xE2\x82", "/%EF%BF%BD"},
        Utf8Case{"truncated_sequence_swallows_next_ascii", "\xE2\x82z", "/%EF%BF%BDz"},
        Utf8Case{"overlong_form_accepted", "\xC0\xAF", "/%EF%BF%BD%EF%BF%BD"},
        Utf8Case{"surrogate_accepted", "\xED\xA0\x80", "/%EF%BF%BD%EF%BF%BD%EF%BF%BD"},
        Utf8Case{"beyond_u10ffff_accepted", "\xF4\x90\x80\x80",
                 "/%EF%BF%BD%EF%BF%BD%EF%BF%BD%EF%BF%BD"},
        // Tabs and newlines go after decoding: the two halves of é stay two errors.
        Utf8Case{"newline_removed_before_decoding", "\xC3\n\xA9", "/%EF%BF%BD%EF%BF%BD"},
        Utf8Case{"bom_stripped", "\xEF\xBB\xBFx", "/%EF%BB%BFx"}),
    [](const auto& row) { return std::string(row.param.fault); });

TEST(Utf8Input, IllFormedHostFails) {
  // U+FFFD is not allowed in a domain.
  EXPECT_FALSE(url::parse("https://a\xFF.com/").has_value());
  EXPECT_TRUE(url::parse("sc://a\xFF/").has_value());  // an opaque host percent-encodes it
  EXPECT_EQ(url::parse("sc://a\xFF/")->hostname(), std::string("a") + fffd);
}

}  // namespace
