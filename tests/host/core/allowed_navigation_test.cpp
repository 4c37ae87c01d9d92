// Which navigation completion reaches recovery: only that of the navigation the host let start
// last.
#include "host/allowed_navigation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

struct Step {
  enum { start, complete } kind;
  // nullopt stands for an id that could not be read, in a start step only: the loop dereferences
  // the id of a complete step without a check.
  std::optional<std::uint64_t> id;
  bool heard = false;  // for complete: whether the host hears it
};

TEST(AllowedNavigation, OnlyTheLastAllowedNavigationCompletesAndOnlyOnce) {
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"allowed, then completed twice",
       {{Step::start, 1}, {Step::complete, 1, true}, {Step::complete, 1, false}}},
      {"a cancelled navigation completes first",
       {{Step::start, 1}, {Step::complete, 2, false}, {Step::complete, 1, true}}},
      {"a newer navigation replaces the older",
       {{Step::start, 1}, {Step::start, 2}, {Step::complete, 1, false}, {Step::complete, 2, true}}},
      {"a redirect keeps its id", {{Step::start, 1}, {Step::start, 1}, {Step::complete, 1, true}}},
      {"an id that could not be read",
       {{Step::start, 1},
        {Step::start, std::nullopt},
        {Step::complete, 0, false},
        {Step::complete, 1, false}}},
      {"nothing allowed yet", {{Step::complete, 0, false}, {Step::complete, 1, false}}},
  };
  for (const auto& c : cases) {
    // A fresh object for each case, since completes changes its state: the first case asks for id
    // 1 twice and gets true, then false.
    larkomir::host::AllowedNavigation allowed;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const auto& step = c.steps[i];
      if (step.kind == Step::start) {
        // Each start replaces what was allowed before, even without an id: after 1 and then
        // nullopt, a completion of 1 is refused, and so is one of 0.
        allowed.started(step.id);
      } else {
        EXPECT_EQ(allowed.completes(*step.id), step.heard) << c.name << ", step " << i;
      }
    }
  }
}

}  // namespace
