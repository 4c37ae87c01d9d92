#include "navigation_policy.h"

#include <gtest/gtest.h>

namespace {

using larkomir::host::NavigationAnswer;

struct PolicyCase {
  const char* name;
  const char* address;
  NavigationAnswer expected;
};

class AllowServiceOriginOnly : public testing::TestWithParam<PolicyCase> {};

TEST_P(AllowServiceOriginOnly, AnswersForTheParsedAddress) {
  const auto address = url::parse(GetParam().address);
  ASSERT_TRUE(address.has_value()) << GetParam().address;
  EXPECT_EQ(larkomir::allow_service_origin_only(*address), GetParam().expected);
}

constexpr auto allow = NavigationAnswer::allow;
constexpr auto refuse = NavigationAnswer::refuse;

INSTANTIATE_TEST_SUITE_P(
    Table, AllowServiceOriginOnly,
    testing::Values(
        PolicyCase{"StartUrl", "https://app.larkomir.ru/", allow},
        PolicyCase{"AnyPathQueryAndFragment", "https://app.larkomir.ru/a/b?c=d&e#f", allow},
        PolicyCase{"CapitalsInSchemeAndHostAreLowerCasedByTheParser", "HTTPS://APP.Larkomir.RU/x",
                   allow},
        PolicyCase{"ExplicitDefaultPort443", "https://app.larkomir.ru:443/", allow},
        PolicyCase{"OtherPort8443", "https://app.larkomir.ru:8443/", refuse},
        PolicyCase{"PlainHttp", "http://app.larkomir.ru/", refuse},
        PolicyCase{"HttpOnPort443", "http://app.larkomir.ru:443/", refuse},
        PolicyCase{"WebSocketScheme", "wss://app.larkomir.ru/", refuse},
        PolicyCase{"Subdomain", "https://evil.app.larkomir.ru/", refuse},
        PolicyCase{"ParentDomain", "https://larkomir.ru/", refuse},
        PolicyCase{"SuffixLookAlike", "https://notapp.larkomir.ru/", refuse},
        PolicyCase{"HostEndingWithServiceHost", "https://xapp.larkomir.ru/", refuse},
        PolicyCase{"ServiceHostAsPrefixOfAnotherHost", "https://app.larkomir.ru.evil.com/", refuse},
        PolicyCase{"TrailingDot", "https://app.larkomir.ru./", refuse},
        PolicyCase{"IpAddress", "https://93.184.216.34/", refuse},
        PolicyCase{"Ipv6Address", "https://[2001:db8::1]/", refuse},
        PolicyCase{"UserNameAlone", "https://user@app.larkomir.ru/", refuse},
        PolicyCase{"UserNameAndPassword", "https://user:pass@app.larkomir.ru/", refuse},
        PolicyCase{"PasswordAlone", "https://:pass@app.larkomir.ru/", refuse},
        PolicyCase{"AboutBlank", "about:blank", refuse},
        PolicyCase{"DataAddress", "data:text/html,<p>hi</p>", refuse},
        PolicyCase{"BlobOfAnotherOrigin", "blob:https://evil.example/0b7c4d3e", refuse},
        PolicyCase{"BlobMadeByTheServicesOwnPage",
                   "blob:https://app.larkomir.ru/9115d58c-bcda-ff47-86e5-083e9a215304", refuse},
        PolicyCase{"FileAddress", "file:///C:/Users/user/secret.txt", refuse},
        PolicyCase{"JavascriptAddress", "javascript:alert(1)", refuse}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DenyNewWindow, DeniesEveryRequestAndReleasesTheOpener) {
  auto opener = std::make_shared<int>(1);
  std::weak_ptr<int> watch = opener;
  const auto answer = larkomir::deny_new_window(
      url::parse("https://app.larkomir.ru/").value(),
      {.position = larkomir::host::PhysicalPoint{1, 2}, .size = {}, .opener = std::move(opener)});
  EXPECT_TRUE(std::holds_alternative<larkomir::host::NewWindowDeny>(answer));
  EXPECT_TRUE(watch.expired());
}

}  // namespace
