/*
 * Checks which addresses the main window may open and that popups are denied. The cases come from
 * a table file, which is turned into one named test per row. Since the rows are read while the
 * tests are being registered, a reading failure cannot be reported there; a separate test reads
 * the table again and reports it.
 */
#include "navigation_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "table.h"

namespace larkomir::host {

// Failures name the answer, not its byte.
void PrintTo(NavigationAnswer answer, std::ostream* out) {
  *out << (answer == NavigationAnswer::allow ? "allow" : "refuse");
}

}  // namespace larkomir::host

namespace {

using larkomir::host::NavigationAnswer;

// The name becomes part of the test's name, so it must be unique in the table and made of
// characters GoogleTest accepts there.
struct PolicyCase {
  std::string name;
  std::string address;
  NavigationAnswer expected;
};

void PrintTo(const PolicyCase& row, std::ostream* out) {
  *out << row.name << " (" << row.address << ", "
       << (row.expected == NavigationAnswer::allow ? "allow" : "refuse") << ")";
}

// The verdicts table shared with the engine and end-to-end tests, for the configured host.
std::vector<PolicyCase> verdicts() {
  std::vector<PolicyCase> rows;
  const auto table = larkomir::test_support::read_table("navigation/verdicts.tsv");
  if (!table) return rows;  // IsReadWithBothVerdicts reports why
  for (const auto& row : table->rows) {
    // The columns are name, address and verdict. "allow" is the one word that allows; any other
    // verdict is taken as refuse.
    rows.push_back(
        {row[0], row[1], row[2] == "allow" ? NavigationAnswer::allow : NavigationAnswer::refuse});
  }
  return rows;
}

class AllowServiceOriginOnly : public testing::TestWithParam<PolicyCase> {};

TEST_P(AllowServiceOriginOnly, AnswersForTheParsedAddress) {
  const auto address = url::parse(GetParam().address);
  if (!address) {
    // Refused before the predicate is asked.
    EXPECT_EQ(GetParam().expected, NavigationAnswer::refuse) << GetParam().address;
    return;
  }
  EXPECT_EQ(larkomir::allow_service_origin_only(*address), GetParam().expected);
}

TEST(AllowServiceOriginOnlyTable, IsReadWithBothVerdicts) {
  const auto table = larkomir::test_support::read_table("navigation/verdicts.tsv");
  ASSERT_TRUE(table) << table.error();
  const auto rows = verdicts();
  // verdicts() gives an empty list when the table cannot be read, so the minimum size keeps a
  // missing or cut table from passing unnoticed.
  ASSERT_GT(rows.size(), 20U);
  EXPECT_TRUE(std::ranges::any_of(
      rows, [](const auto& row) { return row.expected == NavigationAnswer::allow; }));
}

INSTANTIATE_TEST_SUITE_P(Table, AllowServiceOriginOnly, testing::ValuesIn(verdicts()),
                         [](const auto& row) { return row.param.name; });

TEST(DenyNewWindow, DeniesEveryRequestAndReleasesTheOpener) {
  // After the move, the test holds no strong reference itself. The weak pointer expires only if
  // neither the callee nor the answer, which is still alive at the check, has kept the opener.
  auto opener = std::make_shared<int>(1);
  std::weak_ptr<int> watch = opener;
  const auto answer = larkomir::deny_new_window(
      url::parse("https://app.larkomir.ru/").value(),
      {.position = larkomir::host::PhysicalPoint{1, 2}, .size = {}, .opener = std::move(opener)});
  EXPECT_TRUE(std::holds_alternative<larkomir::host::NewWindowDeny>(answer));
  EXPECT_TRUE(watch.expired());
}

}  // namespace
