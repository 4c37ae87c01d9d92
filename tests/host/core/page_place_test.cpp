// Where the user is, as tables of the engine's reports and the place each sequence must leave.
#include "host/page_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using larkomir::host::PagePlace;

enum class Report { allowed, completed, failed_completion, new_document, moved };

struct Turn {
  Report report;
  std::string uri;  // for allowed and moved
};

Turn allowed(std::string uri) {
  return {Report::allowed, std::move(uri)};
}
Turn completed() {
  return {Report::completed, {}};
}
Turn failed() {
  return {Report::failed_completion, {}};
}
Turn new_document() {
  return {Report::new_document, {}};
}
// SourceChanged of the same document, or HistoryChanged.
Turn moved(std::string uri) {
  return {Report::moved, std::move(uri)};
}

struct Case {
  const char* name;
  std::vector<Turn> turns;
  std::string place;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

constexpr const char* start = "https://app.example/";

class Place : public testing::TestWithParam<Case> {};

TEST_P(Place, TheReportsLeaveTheUserWhereTheyAre) {
  PagePlace place(start);
  for (const auto& turn : GetParam().turns) {
    switch (turn.report) {
      case Report::allowed:
        place.navigation_allowed(turn.uri);
        break;
      case Report::completed:
        place.navigation_completed(true);
        break;
      case Report::failed_completion:
        place.navigation_completed(false);
        break;
      case Report::new_document:
        place.new_document();
        break;
      case Report::moved:
        place.moved_within_document(turn.uri);
        break;
    }
  }
  EXPECT_EQ(place.current(), GetParam().place);
}

// The runtime's order for a new document: NavigationStarting, SourceChanged (new document),
// HistoryChanged, NavigationCompleted; fragments and pushState raise only SourceChanged (same
// document) and HistoryChanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, Place,
    testing::Values(
        Case{"nothing_yet_is_the_start", {}, start},
        Case{"a_load_counts_once_it_completes",
             {allowed("https://app.example/orders"), new_document(),
              moved("https://app.example/orders"), completed()},
             "https://app.example/orders"},
        Case{"a_load_under_way_does_not_count_yet",
             {allowed("https://app.example/orders"), new_document(),
              moved("https://app.example/orders")},
             start},
        Case{"a_cancelled_or_failed_navigation_moves_nothing",
             {allowed("https://app.example/orders"), completed(),
              allowed("https://app.example/broken"), new_document(),
              moved("https://app.example/broken"), failed(), allowed("https://app.example/gone"),
              failed()},
             "https://app.example/orders"},
        // A presentation's slides, a list's pages, a deep route: a single-page application's place.
        Case{"a_fragment_counts_at_once",
             {allowed("https://app.example/deck"), completed(),
              moved("https://app.example/deck#slide-20")},
             "https://app.example/deck#slide-20"},
        Case{"push_state_counts_at_once_and_back_follows",
             {allowed("https://app.example/"), completed(), moved("https://app.example/list/2"),
              moved("https://app.example/list/3"), moved("https://app.example/list/2")},
             "https://app.example/list/2"},
        // The application routes while it starts (history.replaceState before its load event).
        Case{"a_route_taken_while_the_new_document_loads_is_committed_with_it",
             {allowed("https://app.example/"), new_document(), moved("https://app.example/home"),
              completed()},
             "https://app.example/home"},
        Case{"a_route_the_shown_page_took_survives_a_navigation_that_then_fails",
             {allowed("https://app.example/"), completed(), allowed("https://app.example/report"),
              moved("https://app.example/list/4"), failed()},
             "https://app.example/list/4"},
        // Orders the runtime does not document.
        Case{"the_navigations_own_report_before_its_document_waits_for_its_completion",
             {allowed("https://app.example/broken"), moved("https://app.example/broken"), failed()},
             start},
        Case{"a_failed_navigations_report_after_its_completion_moves_nothing",
             {allowed("https://app.example/broken"), failed(), moved("https://app.example/broken")},
             start},
        Case{"a_new_document_without_navigation_starting_moves_nothing",
             {new_document(), allowed("https://app.example/a"), completed(), new_document()},
             "https://app.example/a"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// What the certificate question is matched against: the navigation under way, or the one that
// just failed, until the next starts.
TEST(Place, TheFailedNavigationIsKnownUntilTheNextStarts) {
  PagePlace place(start);
  place.navigation_allowed("https://app.example/orders");
  EXPECT_EQ(place.pending(), "https://app.example/orders");
  EXPECT_EQ(place.failed(), "");
  place.navigation_completed(false);
  EXPECT_EQ(place.pending(), "");
  EXPECT_EQ(place.failed(), "https://app.example/orders");
  place.navigation_allowed("https://app.example/orders");
  EXPECT_EQ(place.failed(), "");
  place.navigation_completed(true);
  EXPECT_EQ(place.failed(), "");
}

}  // namespace
