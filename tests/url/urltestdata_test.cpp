// Runs every case of the Web Platform Tests' urltestdata.json against url::parse.
//
// Each input (and base) is copied into a heap buffer of exactly its size, so that AddressSanitizer
// reports any read past its end. Cases listed in known_failures.json still run: one that fails
// as expected is reported as skipped, with its mismatches, and one that passes fails the test so
// the list is kept honest.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "url/url.h"

namespace {

using nlohmann::json;

struct UrlCase {
  std::size_t index = 0;
  json data;
};

json read_json(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  return json::parse(file);
}

std::vector<UrlCase> load_cases() {
  std::vector<UrlCase> cases;
  const json all = read_json(LARKOMIR_WPT_URL_DIR "/urltestdata.json");
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].is_object()) cases.push_back({i, all[i]});
  }
  return cases;
}

std::string key_of(const json& data) {
  return data.at("input").get<std::string>() + '\n' +
         (data.contains("base") && data["base"].is_string() ? data["base"].get<std::string>()
                                                            : std::string("(none)"));
}

const std::set<std::string>& known_failures() {
  static const std::set<std::string> keys = [] {
    std::set<std::string> result;
    for (const json& entry : read_json(LARKOMIR_URL_TEST_DIR "/known_failures.json")) {
      if (entry.is_object()) result.insert(key_of(entry));
    }
    return result;
  }();
  return keys;
}

// An exact-size heap copy: the parser must not read a byte past the end of its input.
class ExactBuffer {
 public:
  explicit ExactBuffer(const std::string& text)
      : size_(text.size()), bytes_(std::make_unique<char[]>(text.size())) {
    std::copy(text.begin(), text.end(), bytes_.get());
  }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::size_t size_;
  std::unique_ptr<char[]> bytes_;
};

// Returns the mismatches between the parse and the expectation, one per line.
std::string mismatches(const json& data) {
  std::ostringstream report;
  std::optional<url::Url> base;
  if (data.contains("base") && data["base"].is_string()) {
    const ExactBuffer base_text(data["base"].get<std::string>());
    auto parsed_base = url::parse(base_text.view());
    if (!parsed_base) {
      report << "base fails to parse: " << url::describe(parsed_base.error()) << '\n';
      return report.str();
    }
    base = std::move(*parsed_base);
  }
  const ExactBuffer input(data.at("input").get<std::string>());
  const auto parsed = url::parse(input.view(), base ? &*base : nullptr);
  const bool expect_failure = data.value("failure", false);
  if (expect_failure) {
    if (parsed) report << "expected failure, got " << parsed->href() << '\n';
    return report.str();
  }
  if (!parsed) {
    report << "expected " << data.at("href").get<std::string>()
           << ", got failure: " << url::describe(parsed.error()) << '\n';
    return report.str();
  }
  const auto check = [&](const char* field, std::string_view actual) {
    if (!data.contains(field)) return;
    const std::string expected = data[field].get<std::string>();
    if (expected != actual) {
      report << field << ": expected \"" << expected << "\", got \"" << actual << "\"\n";
    }
  };
  check("href", parsed->href());
  check("protocol", parsed->protocol());
  check("username", parsed->username());
  check("password", parsed->password());
  check("host", parsed->host());
  check("hostname", parsed->hostname());
  check("port", parsed->port_text());
  check("pathname", parsed->pathname());
  check("search", parsed->search());
  check("hash", parsed->hash());
  check("origin", parsed->origin());
  return report.str();
}

class UrlTestData : public testing::TestWithParam<UrlCase> {};

TEST_P(UrlTestData, ParsesAsTheStandardSays) {
  const json& data = GetParam().data;
  const std::string failures = mismatches(data);
  const bool known = known_failures().contains(key_of(data));
  if (known) {
    if (failures.empty()) FAIL() << "passes now: remove it from known_failures.json";
    GTEST_SKIP() << "known failure:\n" << failures;
  }
  EXPECT_EQ(failures, "") << "input: " << data["input"].dump()
                          << "\nbase: " << (data.contains("base") ? data["base"].dump() : "(none)");
}

std::string case_name(const testing::TestParamInfo<UrlCase>& info) {
  std::string name = std::to_string(info.param.index) + "_";
  for (const char c : info.param.data.at("input").get<std::string>()) {
    if (name.size() >= 48) break;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name.push_back(c);
    } else if (name.back() != '_') {
      name.push_back('_');
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Wpt, UrlTestData, testing::ValuesIn(load_cases()), case_name);

}  // namespace
