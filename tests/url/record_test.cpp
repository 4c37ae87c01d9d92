// The URL record beyond what urltestdata.json checks: credentials, ports and their defaults, host
// kinds, null versus empty query and fragment, and the failure reasons.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "url/url.h"

namespace {

url::Url parse_ok(std::string_view input, const url::Url* base = nullptr) {
  auto parsed = url::parse(input, base);
  EXPECT_TRUE(parsed.has_value()) << input;
  return parsed ? std::move(*parsed) : url::Url{};
}

struct CredentialsCase {
  const char* fault;
  const char* input;
  const char* username;
  bool has_password;
  bool has_credentials;
  const char* href;
};

class Credentials : public testing::TestWithParam<CredentialsCase> {};

TEST_P(Credentials, AreReportedAsWritten) {
  const auto& c = GetParam();
  const url::Url url = parse_ok(c.input);
  EXPECT_EQ(url.username(), c.username);
  EXPECT_EQ(url.has_password(), c.has_password);
  EXPECT_EQ(url.has_credentials(), c.has_credentials);
  EXPECT_EQ(url.href(), c.href);
}

INSTANTIATE_TEST_SUITE_P(
    Url, Credentials,
    testing::Values(
        CredentialsCase{"username_alone_reported_as_password", "https://user@example.com/", "user",
                        false, true, "https://user@example.com/"},
        CredentialsCase{"empty_password_reported_as_present", "https://user:@example.com/", "user",
                        false, true, "https://user@example.com/"},
        CredentialsCase{"password_without_username_lost", "https://:pw@example.com/", "", true,
                        true, "https://:pw@example.com/"},
        CredentialsCase{"empty_credentials_kept", "https://:@example.com/", "", false, false,
                        "https://example.com/"},
        CredentialsCase{"no_credentials_invented", "https://example.com/", "", false, false,
                        "https://example.com/"},
        CredentialsCase{"only_last_at_sign_ends_credentials", "https://a@b:c@d@example.com/",
                        "a%40b", true, true, "https://a%40b:c%40d@example.com/"}),
    [](const auto& row) { return std::string(row.param.fault); });

struct PortCase {
  const char* fault;
  const char* input;
  std::optional<std::uint16_t> port;
  std::optional<std::uint16_t> port_or_default;
  const char* port_text;
};

class Ports : public testing::TestWithParam<PortCase> {};

TEST_P(Ports, FollowTheSchemeDefault) {
  const auto& c = GetParam();
  const url::Url url = parse_ok(c.input);
  EXPECT_EQ(url.port(), c.port);
  EXPECT_EQ(url.port_or_default(), c.port_or_default);
  EXPECT_EQ(url.port_text(), c.port_text);
}

INSTANTIATE_TEST_SUITE_P(
    Url, Ports,
    testing::Values(
        PortCase{"default_port_kept_in_record", "https://example.com:443/", std::nullopt, 443, ""},
        PortCase{"default_not_filled_in", "https://example.com/", std::nullopt, 443, ""},
        PortCase{"explicit_port_dropped", "https://example.com:8443/", 8443, 8443, "8443"},
        PortCase{"other_schemes_default_applied", "http://example.com:443/", 443, 443, "443"},
        PortCase{"port_zero_taken_as_absent", "http://example.com:0/", 0, 0, "0"},
        PortCase{"leading_zeros_kept", "wss://example.com:00443/", std::nullopt, 443, ""},
        PortCase{"largest_port_refused", "ftp://example.com:65535/", 65535, 65535, "65535"},
        PortCase{"non_special_given_a_default", "sc://host/", std::nullopt, std::nullopt, ""},
        PortCase{"non_special_port_lost", "sc://host:80/", 80, 80, "80"}),
    [](const auto& row) { return std::string(row.param.fault); });

TEST(UrlDefaultPort, IsThatOfTheSpecialSchemes) {
  EXPECT_EQ(url::default_port("http"), 80);
  EXPECT_EQ(url::default_port("https"), 443);
  EXPECT_EQ(url::default_port("ws"), 80);
  EXPECT_EQ(url::default_port("wss"), 443);
  EXPECT_EQ(url::default_port("ftp"), 21);
  EXPECT_EQ(url::default_port("file"), std::nullopt);
  EXPECT_EQ(url::default_port("HTTPS"), std::nullopt);  // schemes are compared lower-cased
}

struct HostCase {
  const char* fault;
  const char* input;
  url::HostKind kind;
  const char* hostname;
  bool opaque_path;
};

class Hosts : public testing::TestWithParam<HostCase> {};

TEST_P(Hosts, HaveTheirKind) {
  const auto& c = GetParam();
  const url::Url url = parse_ok(c.input);
  EXPECT_EQ(url.host_kind(), c.kind);
  EXPECT_EQ(url.has_host(), c.kind != url::HostKind::none);
  EXPECT_EQ(url.hostname(), c.hostname);
  EXPECT_EQ(url.has_opaque_path(), c.opaque_path);
}

INSTANTIATE_TEST_SUITE_P(
    Url, Hosts,
    testing::Values(
        HostCase{"domain_not_lower_cased", "https://EXAMPLE.com/", url::HostKind::domain,
                 "example.com", false},
        HostCase{"ipv4_short_form_not_expanded", "https://127.1/", url::HostKind::ipv4, "127.0.0.1",
                 false},
        HostCase{"ipv4_hex_octal_not_read", "https://0x7f.0.0.01/", url::HostKind::ipv4,
                 "127.0.0.1", false},
        HostCase{"ipv6_not_compressed", "http://[0:0:0:0:0:0:0:1]/", url::HostKind::ipv6, "[::1]",
                 false},
        HostCase{"opaque_host_lower_cased", "sc://HoSt/", url::HostKind::opaque, "HoSt", false},
        HostCase{"empty_host_taken_as_none", "sc:///p", url::HostKind::empty, "", false},
        HostCase{"file_localhost_kept", "file://localhost/etc", url::HostKind::empty, "", false},
        HostCase{"path_only_url_given_a_host", "sc:/p", url::HostKind::none, "", false},
        HostCase{"opaque_path_not_recognised", "mailto:a@b.c", url::HostKind::none, "", true}),
    [](const auto& row) { return std::string(row.param.fault); });

TEST(UrlQueryAndFragment, EmptyIsNotNull) {
  const url::Url empty = parse_ok("https://a/?#");
  EXPECT_EQ(empty.query(), std::optional<std::string_view>(""));
  EXPECT_EQ(empty.fragment(), std::optional<std::string_view>(""));
  EXPECT_EQ(empty.search(), "");
  EXPECT_EQ(empty.hash(), "");
  EXPECT_EQ(empty.href(), "https://a/?#");

  const url::Url none = parse_ok("https://a/");
  EXPECT_EQ(none.query(), std::nullopt);
  EXPECT_EQ(none.fragment(), std::nullopt);

  const url::Url both = parse_ok("https://a/p?q=1#frag");
  EXPECT_EQ(both.query(), std::optional<std::string_view>("q=1"));
  EXPECT_EQ(both.fragment(), std::optional<std::string_view>("frag"));
  EXPECT_EQ(both.pathname(), "/p");
}

TEST(UrlRelative, KeepsBaseComponentsItDoesNotReplace) {
  const url::Url base = parse_ok("https://user:pw@example.com:8443/a/b?q#f");
  const url::Url path = parse_ok("c", &base);
  EXPECT_EQ(path.href(), "https://user:pw@example.com:8443/a/c");
  EXPECT_EQ(path.port(), 8443);
  EXPECT_TRUE(path.has_password());
  EXPECT_EQ(parse_ok("#g", &base).href(), "https://user:pw@example.com:8443/a/b?q#g");
  EXPECT_EQ(parse_ok("?r", &base).href(), "https://user:pw@example.com:8443/a/b?r");
  EXPECT_EQ(parse_ok("", &base).href(), "https://user:pw@example.com:8443/a/b?q");
  EXPECT_EQ(parse_ok("//other/x", &base).href(), "https://other/x");
  // A base whose path begins with an empty segment carries "/." in its href, not in its path.
  const url::Url dotted = parse_ok("sc:/.//p/q");
  EXPECT_EQ(dotted.pathname(), "//p/q");
  EXPECT_EQ(parse_ok("x", &dotted).href(), "sc:/.//p/x");
  EXPECT_EQ(parse_ok("x", &dotted).pathname(), "//p/x");
}

TEST(UrlOrigin, IsTheTupleOrNull) {
  EXPECT_EQ(parse_ok("https://example.com:443/x").origin(), "https://example.com");
  EXPECT_EQ(parse_ok("https://example.com:8443/x").origin(), "https://example.com:8443");
  EXPECT_EQ(parse_ok("blob:https://example.com:8443/uuid").origin(), "https://example.com:8443");
  EXPECT_EQ(parse_ok("blob:file:///x").origin(), "null");
  EXPECT_EQ(parse_ok("file:///x").origin(), "null");
  EXPECT_EQ(parse_ok("sc://host/").origin(), "null");
}

struct FailureCase {
  const char* fault;
  const char* input;
  url::ParseError error;
};

class Failures : public testing::TestWithParam<FailureCase> {};

TEST_P(Failures, SayWhy) {
  const auto& c = GetParam();
  const auto parsed = url::parse(c.input);
  ASSERT_FALSE(parsed.has_value()) << parsed->href();
  EXPECT_EQ(parsed.error(), c.error);
  EXPECT_FALSE(url::describe(parsed.error()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Url, Failures,
    testing::Values(
        FailureCase{"relative_without_base", "/path",
                    url::ParseError::missing_scheme_non_relative_url},
        FailureCase{"credentials_without_host", "https://user@/",
                    url::ParseError::invalid_credentials},
        FailureCase{"special_url_without_host", "https:///", url::ParseError::host_missing},
        FailureCase{"port_without_host", "sc://:80/", url::ParseError::host_missing},
        FailureCase{"port_too_large", "https://a:65536/", url::ParseError::invalid_port},
        FailureCase{"port_not_a_number", "https://a:8o/", url::ParseError::invalid_port},
        FailureCase{"ipv4_part_too_large", "https://1.256.0.0/", url::ParseError::invalid_host},
        FailureCase{"ipv4_overflow", "https://4294967296/", url::ParseError::invalid_host},
        FailureCase{"ipv6_unclosed", "https://[::1/", url::ParseError::invalid_host},
        FailureCase{"forbidden_domain_code_point", "https://a%25b/", url::ParseError::invalid_host},
        FailureCase{"forbidden_opaque_host_code_point", "sc://a<b/",
                    url::ParseError::invalid_host}),
    [](const auto& row) { return std::string(row.param.fault); });

}  // namespace
