// Inputs that once broke the parser (from the fuzzer, tools/fuzz-url.sh, and from review), kept
// with what they must give. Each must also be idempotent: parsing the href gives the href again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "url/url.h"

namespace {

struct RegressionCase {
  const char* fault;
  std::string input;
  const char* base;  // nullptr: none
  const char* href;  // nullptr: must fail
};

class Regression : public testing::TestWithParam<RegressionCase> {};

TEST_P(Regression, ParsesAndIsIdempotent) {
  const auto& c = GetParam();
  std::optional<url::Url> base;
  if (c.base) base = *url::parse(c.base);
  const auto bytes = std::make_unique<char[]>(c.input.size());
  std::copy(c.input.begin(), c.input.end(), bytes.get());
  const auto parsed =
      url::parse(std::string_view(bytes.get(), c.input.size()), base ? &*base : nullptr);
  if (!c.href) {
    EXPECT_FALSE(parsed.has_value()) << parsed->href();
    return;
  }
  ASSERT_TRUE(parsed.has_value()) << url::describe(parsed.error());
  EXPECT_EQ(parsed->href(), c.href);
  const auto again = url::parse(parsed->href());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->href(), parsed->href());
  EXPECT_EQ(again->pathname(), parsed->pathname());
  EXPECT_EQ(again->host_kind(), parsed->host_kind());
}

INSTANTIATE_TEST_SUITE_P(
    Url, Regression,
    testing::Values(
        // A path-only URL whose path starts with an empty segment must not read back as a host.
        RegressionCase{"empty_first_segment_read_as_host", "sc:/..//p", nullptr, "sc:/.//p"},
        RegressionCase{"dot_prefix_lost_on_relative", "..//x", "sc:/a/b", "sc:/.//x"},
        // Spaces that end an opaque path before a query or fragment would be trimmed on the
        // second parse: the last one is written "%20", the others and inner ones stay.
        RegressionCase{"opaque_path_trailing_space_kept", "sc:a  ?q", nullptr, "sc:a %20?q"},
        RegressionCase{"opaque_path_space_before_fragment", "sc:a #f", nullptr, "sc:a%20#f"},
        RegressionCase{"opaque_path_space_before_tab_then_query", "sc:a \t?q", nullptr,
                       "sc:a%20?q"},
        RegressionCase{"opaque_path_inner_space_dropped", "sc:a b#f", nullptr, "sc:a b#f"},
        RegressionCase{"opaque_path_space_in_query_untouched", "sc:a?b #c", nullptr, "sc:a?b%20#c"},
        // A file URL whose first segment looks like a drive letter after a host.
        RegressionCase{"drive_letter_after_host_not_normalised", "file://h/C|/x", nullptr,
                       "file://h/C:/x"},
        RegressionCase{"drive_letter_as_host_kept", "file://C|/x", nullptr, "file:///C:/x"},
        RegressionCase{"drive_letter_popped_by_dotdot", "file:///C:/../..", nullptr, "file:///C:/"},
        // Port parsing of a long run of digits must not overflow into a valid port.
        RegressionCase{"port_overflow_wraps", "http://h:18446744073709551696/", nullptr, nullptr},
        RegressionCase{"ipv4_number_overflow_wraps", "http://0x100000000000000007f/", nullptr,
                       nullptr},
        // The authority ends at a backslash only in special URLs.
        RegressionCase{"backslash_ends_opaque_host", "sc://a\\b/c", nullptr, nullptr},
        RegressionCase{"backslash_kept_in_special_authority", "http://a\\b/c", nullptr,
                       "http://a/b/c"}),
    [](const auto& row) { return std::string(row.param.fault); });

}  // namespace
