// Every case of the Web Platform Tests' toascii.json, IdnaTestV2.json and
// IdnaTestV2-removed.json (cases an older IdnaTestV2 had, all of which must fail), run two ways.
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
#include <cctype>
#include <fstream>
#include <iterator>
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

bool is_hex_escape(std::string_view text, std::size_t at) {
  return at + 6 <= text.size() && text[at] == '\\' && text[at + 1] == 'u' &&
         std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at) + 2,
                     text.begin() + static_cast<std::ptrdiff_t>(at) + 6,
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

unsigned escaped_unit(std::string_view text, std::size_t at) {
  return static_cast<unsigned>(std::stoul(std::string(text.substr(at + 2, 4)), nullptr, 16));
}

// The JSON text with every lone surrogate escape ("\uD800" without its pair) replaced by
// "\uFFFD": JavaScript strings may hold them, a JSON reader of Unicode text refuses them, and
// the URL parser gets such a string as U+FFFD, as a browser converts it to a USVString.
std::string replace_lone_surrogate_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out.push_back(text[i++]);
      continue;
    }
    if (!is_hex_escape(text, i)) {  // any other escape, "\\" included, goes through whole
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    const unsigned unit = escaped_unit(text, i);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && is_hex_escape(text, i + 6) && escaped_unit(text, i + 6) >= 0xDC00 &&
        escaped_unit(text, i + 6) <= 0xDFFF) {
      out.append(text.substr(i, 12));
      i += 12;
    } else {
      out.append(high || low ? std::string_view("\\uFFFD") : text.substr(i, 6));
      i += 6;
    }
  }
  return out;
}

std::vector<IdnaCase> load_cases(const std::string& file) {
  std::ifstream in(std::string(LARKOMIR_WPT_URL_DATA_DIR) + "/" + file, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << file << " in " << LARKOMIR_WPT_URL_DATA_DIR;
  std::vector<IdnaCase> cases;
  if (!in) return cases;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (const auto& item : nlohmann::json::parse(replace_lone_surrogate_escapes(text))) {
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
  const bool encode_host_ending = std::string_view(GetParam()).starts_with("IdnaTestV2");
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

INSTANTIATE_TEST_SUITE_P(Files, WptIdnaData,
                         testing::Values("toascii.json", "IdnaTestV2.json",
                                         "IdnaTestV2-removed.json"),
                         [](const testing::TestParamInfo<const char*>& param_info) {
                           const std::string_view file = param_info.param;
                           if (file.starts_with("toascii")) return "ToAscii";
                           return file == "IdnaTestV2.json" ? "IdnaTestV2" : "IdnaTestV2Removed";
                         });

// The reader's handling of lone surrogate escapes, which IdnaTestV2.json relies on.
TEST(WptIdnaJson, LoneSurrogateEscapesBecomeReplacementCharacters) {
  EXPECT_EQ(replace_lone_surrogate_escapes(R"(["a\uD800b", "\udc00", "\uD800\u0041"])"),
            R"(["a\uFFFDb", "\uFFFD", "\uFFFD\u0041"])");
  // A pair, other escapes and an escaped backslash before "u" stay as they are.
  const std::string kept = R"(["\ud83d\ude00", "\u00e9\n", "\\ud800"])";
  EXPECT_EQ(replace_lone_surrogate_escapes(kept), kept);
  // A high surrogate followed by another high one: both lone.
  EXPECT_EQ(replace_lone_surrogate_escapes(R"("\uD800\uD800")"), R"("\uFFFD\uFFFD")");
}

}  // namespace
