/*
 * Checks the order in which a navigation is judged: the address is parsed first, then the window's
 * predicate is asked, then the rules one by one, and the first refusal ends it. Recorder makes
 * predicates with fixed answers that note their names, so the tests see who was asked as well as
 * the outcome.
 */
#include "host/navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using larkomir::host::NavigationAnswer;

// The predicates it makes keep a pointer to it, so a Recorder must outlive them and must not be
// moved while they are in use.
struct Recorder {
  std::vector<std::string> asked;
  larkomir::host::NavigationPredicate answering(std::string name, NavigationAnswer answer) {
    return [this, name, answer](const url::Url&) {
      asked.push_back(name);
      return answer;
    };
  }
};

TEST(ShouldCancelNavigation, AllowedByPredicateAndRulesGoesAhead) {
  Recorder recorder;
  const std::vector rules{recorder.answering("rule", NavigationAnswer::allow)};
  EXPECT_FALSE(larkomir::host::should_cancel_navigation(
      "https://example.com/", recorder.answering("predicate", NavigationAnswer::allow), rules));
  EXPECT_EQ(recorder.asked, (std::vector<std::string>{"predicate", "rule"}));
}

TEST(ShouldCancelNavigation, RefusedByPredicateIsCancelledWithoutAskingRules) {
  Recorder recorder;
  const std::vector rules{recorder.answering("rule", NavigationAnswer::allow)};
  EXPECT_TRUE(larkomir::host::should_cancel_navigation(
      "https://example.com/", recorder.answering("predicate", NavigationAnswer::refuse), rules));
  EXPECT_EQ(recorder.asked, (std::vector<std::string>{"predicate"}));
}

// The third rule would allow, but its absence from the list is the point: after "second" refuses,
// nobody else is asked.
TEST(ShouldCancelNavigation, RulesAreAskedInOrderUntilOneRefuses) {
  Recorder recorder;
  const std::vector rules{recorder.answering("first", NavigationAnswer::allow),
                          recorder.answering("second", NavigationAnswer::refuse),
                          recorder.answering("third", NavigationAnswer::allow)};
  EXPECT_TRUE(larkomir::host::should_cancel_navigation(
      "https://example.com/", recorder.answering("predicate", NavigationAnswer::allow), rules));
  EXPECT_EQ(recorder.asked, (std::vector<std::string>{"predicate", "first", "second"}));
}

// An address our parser rejects must not slip through unchecked: the engine may read it
// differently and land somewhere the predicate would have refused.
TEST(ShouldCancelNavigation, AddressThatDoesNotParseIsCancelledWithoutAskingAnyone) {
  // Each address breaks in its own way: nothing at all, no scheme, a space in the host, an
  // unclosed IPv6 bracket, a port above 65535, a bad percent escape. The predicate would allow
  // them, so only the failed parse can cancel.
  for (const char* address : {"", "not a url", "https://exa mple.com/", "https://[::1/",
                              "https://example.com:99999/", "http://%zz/"}) {
    Recorder recorder;
    EXPECT_TRUE(larkomir::host::should_cancel_navigation(
        address, recorder.answering("predicate", NavigationAnswer::allow), {}))
        << address;
    EXPECT_TRUE(recorder.asked.empty()) << address;
  }
}

TEST(ShouldCancelNavigation, PredicateSeesTheParsedAddress) {
  std::string seen;
  larkomir::host::NavigationPredicate predicate = [&](const url::Url& address) {
    seen = address.href();
    return NavigationAnswer::allow;
  };
  // The predicate gets the normalised form: scheme and host in lower case and the default port 443
  // dropped, while path, query and fragment stay as written.
  EXPECT_FALSE(
      larkomir::host::should_cancel_navigation("HTTPS://App.Larkomir.RU:443/a?b#c", predicate, {}));
  EXPECT_EQ(seen, "https://app.larkomir.ru/a?b#c");
}

}  // namespace
