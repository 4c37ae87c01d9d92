// The UTF-8 column of the Web Platform Tests' percent-encoding.json, as the WPT runner
// (url/percent-encoding.window.js) uses it: every input as both the query and the fragment of
// "https://doesnotmatter.invalid/?" + input + "#" + input, expecting search "?" + output and hash
// "#" + output. The legacy encodings' columns are out of scope: this parser always encodes queries
// as UTF-8 (see url/README.md).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "url/url.h"

namespace {

TEST(WptPercentEncoding, Utf8QueryAndFragment) {
  std::ifstream file(LARKOMIR_WPT_URL_DIR "/percent-encoding.json", std::ios::binary);
  ASSERT_TRUE(file) << "cannot open percent-encoding.json";
  int cases = 0;
  for (const auto& item : nlohmann::json::parse(file)) {
    if (!item.is_object()) continue;  // comments
    ++cases;
    const auto input = item.at("input").get<std::string>();
    const auto expected = item.at("output").at("utf-8").get<std::string>();
    const auto url = url::parse("https://doesnotmatter.invalid/?" + input + "#" + input);
    ASSERT_TRUE(url) << "input " << testing::PrintToString(input) << " does not parse";
    EXPECT_EQ(url->search(), "?" + expected) << "input " << testing::PrintToString(input);
    EXPECT_EQ(url->hash(), "#" + expected) << "input " << testing::PrintToString(input);
  }
  EXPECT_GT(cases, 0) << "no cases read";
}

}  // namespace
