// Every case of the Web Platform Tests' toascii.json and IdnaTestV2.json, run two ways.
//
// DirectToAscii: through url::domain_to_ascii (beStrict=false). The data states what a URL's
// host parser makes of a domain, so a result that holds a forbidden domain code point counts as
// the failure the host parser reports next (WHATWG URL Standard, host parser step 8); the
// IdnaTestV2 cases with '?' and the like expect exactly that. Skipped: the empty input, whose
// expected "" is UTS #46 ToASCII's answer, while "domain to ASCII" fails on an empty result.
//
// AsUrlHost: as the WPT runners do (url/toascii.any.js, url/IdnaTestV2.any.js), as the host of
// "https://" + input + "/x", expecting host == hostname == output, pathname "/x" and href
// "https://" + output + "/x", or failure where output is null. Like IdnaTestV2.any.js, the
// IdnaTestV2 inputs have ':', '/', '?', '#' and '\\' percent-encoded so that they reach the host
// parser instead of ending the host, and the empty input is skipped: "https:///x" carries no
// empty host. toascii.any.js uses every input as it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "url/idna.h"
#include "url/url.h"

namespace {

struct IdnaCase {
  std::string input;
  std::optional<std::string> output;  // absent: must fail
  std::string comment;
};

std::vector<IdnaCase> load_cases(const std::string& file) {
  std::ifstream in(std::string(LARKOMIR_WPT_URL_DATA_DIR) + "/" + file);
  EXPECT_TRUE(in) << "cannot open " << file << " in " << LARKOMIR_WPT_URL_DATA_DIR;
  std::vector<IdnaCase> cases;
  if (!in) return cases;
  for (const auto& item : nlohmann::json::parse(in)) {
    if (item.is_string()) continue;  // comments
    IdnaCase c{item.at("input").get<std::string>(), std::nullopt, item.value("comment", "")};
    // toascii.window.js: a case without "output" expects the input back.
    if (!item.contains("output")) {
      c.output = c.input;
    } else if (!item.at("output").is_null()) {
      c.output = item.at("output").get<std::string>();
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

// WHATWG URL Standard: forbidden domain code points.
bool has_forbidden_domain_code_point(std::string_view domain) {
  return std::any_of(domain.begin(), domain.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F ||
           std::string_view("#%/:<>?@[\\]^|").find(c) != std::string_view::npos;
  });
}

// IdnaTestV2.any.js's encodeHostEndingCodePoints().
std::string encode_host_ending_code_points(std::string_view input) {
  std::string out;
  for (char c : input) {
    switch (c) {
      case ':':
        out += "%3A";
        break;
      case '/':
        out += "%2F";
        break;
      case '?':
        out += "%3F";
        break;
      case '#':
        out += "%23";
        break;
      case '\\':
        out += "%5C";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string describe(const IdnaCase& c) {
  return "input \"" + c.input + "\"" + (c.comment.empty() ? "" : " (" + c.comment + ")");
}

std::string describe(const std::expected<std::string, url::IdnaError>& result) {
  return result ? "\"" + *result + "\""
                : "failure " + std::to_string(static_cast<int>(result.error()));
}

class WptIdnaData : public testing::TestWithParam<const char*> {};

TEST_P(WptIdnaData, DirectToAscii) {
  const auto cases = load_cases(GetParam());
  ASSERT_FALSE(cases.empty());
  int failed = 0;
  for (const IdnaCase& c : cases) {
    if (c.input.empty()) continue;  // see above
    // An exact-size copy, so that the sanitizers see any read past the end.
    const std::vector<char> bytes(c.input.begin(), c.input.end());
    const auto result = url::domain_to_ascii(std::string_view(bytes.data(), bytes.size()));
    const bool host_parser_accepts =
        result.has_value() && !has_forbidden_domain_code_point(*result);
    const bool ok = c.output ? host_parser_accepts && *result == *c.output : !host_parser_accepts;
    if (!ok) {
      ++failed;
      ADD_FAILURE() << describe(c) << ": expected "
                    << (c.output ? "\"" + *c.output + "\"" : "failure") << ", got "
                    << describe(result);
    }
  }
  RecordProperty("cases", static_cast<int>(cases.size()));
  EXPECT_EQ(failed, 0) << failed << " of " << cases.size() << " cases failed";
}

TEST_P(WptIdnaData, AsUrlHost) {
  const bool encode_host_ending = std::string_view(GetParam()) == "IdnaTestV2.json";
  const auto cases = load_cases(GetParam());
  ASSERT_FALSE(cases.empty());
  int failed = 0;
  for (const IdnaCase& c : cases) {
    if (c.input.empty()) continue;  // "https:///x" has no empty host to test; see above
    const auto url =
        url::parse("https://" +
                   (encode_host_ending ? encode_host_ending_code_points(c.input) : c.input) + "/x");
    std::string problem;
    if (!c.output) {
      if (url) problem = "parsed to " + std::string(url->href()) + ", expected failure";
    } else if (!url) {
      problem = "failed to parse";
    } else if (url->host() != *c.output || url->hostname() != *c.output ||
               url->pathname() != "/x" || url->href() != "https://" + *c.output + "/x") {
      problem = "got host \"" + std::string(url->host()) + "\", hostname \"" +
                std::string(url->hostname()) + "\", pathname \"" + std::string(url->pathname()) +
                "\", href \"" + std::string(url->href()) + "\"";
    }
    if (!problem.empty()) {
      ++failed;
      ADD_FAILURE() << describe(c) << ": " << problem;
    }
  }
  EXPECT_EQ(failed, 0) << failed << " of " << cases.size() << " cases failed";
}

INSTANTIATE_TEST_SUITE_P(Files, WptIdnaData, testing::Values("toascii.json", "IdnaTestV2.json"),
                         [](const testing::TestParamInfo<const char*>& param_info) {
                           return std::string(param_info.param).starts_with("toascii")
                                      ? "ToAscii"
                                      : "IdnaTestV2";
                         });

}  // namespace
