// Compares url::parse with the URL Standard's reference implementation on the addresses that
// generate.js writes: one JSON line each, {"input", "base" (null: none), "href" (null: failure)}.
// Prints every difference (up to a limit) and a summary; exits 1 when there is any difference.
// Usage: node generate.js SEED COUNT | url_diff
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "url/url.h"

namespace {

std::string show(const std::optional<std::string>& href) {
  return href ? nlohmann::json(*href).dump() : "failure";
}

}  // namespace

int main() {
  constexpr long shown_differences = 50;
  long addresses = 0, failures = 0, differences = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    const auto item = nlohmann::json::parse(line);
    ++addresses;
    const auto input = item.at("input").get<std::string>();
    std::optional<std::string> expected;
    if (!item.at("href").is_null()) expected = item.at("href").get<std::string>();
    if (!expected) ++failures;

    std::optional<url::Url> base;
    if (!item.at("base").is_null()) {
      auto parsed_base = url::parse(item.at("base").get<std::string>());
      if (!parsed_base) {
        // The generator only writes bases that the reference implementation parses.
        ++differences;
        if (differences <= shown_differences)
          std::cout << "base does not parse: " << item.at("base").dump() << '\n';
        continue;
      }
      base = std::move(*parsed_base);
    }
    const auto parsed = url::parse(input, base ? &*base : nullptr);
    const std::optional<std::string> actual =
        parsed ? std::optional<std::string>(parsed->href()) : std::nullopt;
    if (actual != expected) {
      ++differences;
      if (differences <= shown_differences)
        std::cout << "input " << item.at("input").dump() << " base " << item.at("base").dump()
                  << ": reference " << show(expected) << ", ours " << show(actual) << '\n';
    }
  }
  std::cout << addresses << " addresses (" << failures << " failures in the reference), "
            << differences << " differences\n";
  return addresses > 0 && differences == 0 ? 0 : 1;
}
