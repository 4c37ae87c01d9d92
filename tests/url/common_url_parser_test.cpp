// The common URL parser against the state machine: every input it takes must give exactly what
// the basic URL parser's state machine gives, and every input it declines must still parse (or
// fail) as the state machine says through url::parse.
#include "common_url_parser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "url/url.h"

namespace {

using url::detail::CommonUrlParser;

void expect_same(const url::Url& a, const url::Url& b) {
  EXPECT_EQ(a.href(), b.href());
  EXPECT_EQ(a.protocol(), b.protocol());
  EXPECT_EQ(a.username(), b.username());
  EXPECT_EQ(a.password(), b.password());
  EXPECT_EQ(a.host(), b.host());
  EXPECT_EQ(a.hostname(), b.hostname());
  EXPECT_EQ(a.port_text(), b.port_text());
  EXPECT_EQ(a.pathname(), b.pathname());
  EXPECT_EQ(a.search(), b.search());
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_EQ(a.query(), b.query());
  EXPECT_EQ(a.fragment(), b.fragment());
  EXPECT_EQ(a.host_kind(), b.host_kind());
  EXPECT_EQ(a.port(), b.port());
  EXPECT_EQ(a.origin(), b.origin());
}

struct Case {
  const char* input;
  bool taken;  // whether the common URL parser takes it
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.input));
}

class CommonUrl : public testing::TestWithParam<Case> {};

TEST_P(CommonUrl, AgreesWithTheStateMachine) {
  const Case& c = GetParam();
  const std::string input = c.input;
  const auto common = CommonUrlParser::parse(input);
  const auto general = url::detail::parse_with_state_machine(input, nullptr);
  EXPECT_EQ(common.has_value(), c.taken);
  if (common) {
    ASSERT_TRUE(general.has_value()) << "the state machine fails on it";
    expect_same(*common, *general);
  }
  const auto parsed = url::parse(input);
  ASSERT_EQ(parsed.has_value(), general.has_value());
  if (parsed) expect_same(*parsed, *general);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CommonUrl,
    testing::Values(
        // Taken: scheme and host lower-cased, default and empty ports dropped, leading zeros of
        // a port dropped, an empty path written "/", a '#' or '?' inside the fragment, "xn--".
        Case{"https://www.example.com/a/b?c=d&e#f", true},
        Case{"HTTPS://WWW.Example.COM/Path?Q#F", true}, Case{"http://h:80/", true},
        Case{"http://h:8080", true}, Case{"wss://h:443?q", true}, Case{"ws://h:/#f", true},
        Case{"ftp://h:00021/x", true}, Case{"https://h:00443/", true},
        Case{"https://h#a#b?c", true}, Case{"https://h/a/b/?#", true},
        Case{"https://xn--80ak6aa92e.XN--P1AI/", true}, Case{"https://a_b.-.c./", true},
        Case{"https://h/a%2e/b%zz|~!$&'()*+,;=:@", true}, Case{"https://192.168.0.1/", true},
        Case{"http://0.0.0.0:81/x", true}, Case{"http://255.255.255.255", true},
        // Declined, and left to the state machine: IPv4 in other forms, hosts ending in a
        // number, IPv6, credentials, non-ASCII, percent-encoded hosts, what trimming or tab and
        // newline removal changes, what is percent-encoded, dot segments, backslashes, more
        // slashes, "file", non-special schemes, a port too large, relative references.
        Case{"http://192.168.0.01/", false}, Case{"http://1.2.3.4./", false},
        Case{"http://1.2.3/", false}, Case{"http://0x7f.1/", false},
        Case{"http://256.1.1.1/", false}, Case{"http://a.1/", false}, Case{"http://a.1./", false},
        Case{"http://a.0x1/", false}, Case{"http://[::1]/", false}, Case{"http://u:p@h/", false},
        Case{"http://@h/", false}, Case{"http://h\xC3\xA9.com/", false},
        Case{"http://%68.com/", false}, Case{" http://h/", false}, Case{"http://h/ ", false},
        Case{"http://h/a\tb", false}, Case{"http://h/a b", false}, Case{"http://h/a\"b", false},
        Case{"http://h/?a<b", false}, Case{"http://h/#a`b", false}, Case{"http://h/a/../b", false},
        Case{"http://h/./b", false}, Case{"http://h/%2e%2E/b", false},
        Case{"http://h/.well-known", false}, Case{"http://h\\a", false},
        Case{"http://h/a\\b", false}, Case{"http:///h/", false}, Case{"http:/h/", false},
        Case{"http:h/", false}, Case{"file://h/p", false}, Case{"sc://h/p", false},
        Case{"httpx://h/", false}, Case{"http://h:65536/", false}, Case{"http://h:123456/", false},
        Case{"http://h:1a/", false}, Case{"http://:80/", false}, Case{"http://", false},
        Case{"https://h/p{}", false}, Case{"https://h/p^", false}, Case{"//h/p", false},
        Case{"https://h/p?a=b/c?d'e", false}),  // ' is encoded in a special query
    [](const testing::TestParamInfo<Case>& row) { return std::to_string(row.index); });

}  // namespace
