#include "navigation_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/identity.h"

namespace larkomir::host {

// Failures name the answer, not its byte.
void PrintTo(NavigationAnswer answer, std::ostream* out) {
  *out << (answer == NavigationAnswer::allow ? "allow" : "refuse");
}

}  // namespace larkomir::host

namespace {

using larkomir::host::NavigationAnswer;

struct PolicyCase {
  std::string name;
  std::string address;
  NavigationAnswer expected;
};

void PrintTo(const PolicyCase& row, std::ostream* out) {
  *out << row.name << " (" << row.address << ", "
       << (row.expected == NavigationAnswer::allow ? "allow" : "refuse") << ")";
}

void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
  for (auto at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

// The verdicts table shared with the engine and end-to-end tests, for the configured host.
std::vector<PolicyCase> verdicts() {
  std::ifstream table{LARKOMIR_NAVIGATION_VERDICTS_TABLE};
  std::vector<PolicyCase> rows;
  std::string upper_host{larkomir::config::service_host};
  for (auto& c : upper_host) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  bool header_seen = false;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line.front() == '#') continue;
    if (!std::exchange(header_seen, true)) continue;
    const auto first = line.find('\t');
    const auto second = line.find('\t', first + 1);
    PolicyCase row{
        line.substr(0, first), line.substr(first + 1, second - first - 1),
        line.substr(second + 1) == "allow" ? NavigationAnswer::allow : NavigationAnswer::refuse};
    replace_all(row.address, "{host}", larkomir::config::service_host);
    replace_all(row.address, "{HOST}", upper_host);
    rows.push_back(std::move(row));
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
  const auto rows = verdicts();
  ASSERT_GT(rows.size(), 20U) << LARKOMIR_NAVIGATION_VERDICTS_TABLE;
  EXPECT_TRUE(std::ranges::any_of(
      rows, [](const auto& row) { return row.expected == NavigationAnswer::allow; }));
}

INSTANTIATE_TEST_SUITE_P(Table, AllowServiceOriginOnly, testing::ValuesIn(verdicts()),
                         [](const auto& row) { return row.param.name; });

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
