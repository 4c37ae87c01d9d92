// The tests' shared tables in tests/data, read the same way by every C++ test (the Python tests
// have tests/wine/tables.py): tab-separated, UTF-8, "#" opens a comment line, the first other line
// names the columns. {host} stands for the configured service host (LARKOMIR_SERVICE_HOST) and
// {HOST} for the same in capitals; both are filled in here, so that every test follows a build for
// another host.
#pragma once

#include <cctype>
#include <cstddef>
#include <expected>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/identity.h"

namespace larkomir::test_support {

struct Table {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;  // each with as many fields as there are columns
};

namespace detail {

inline void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
  for (auto at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

inline std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  for (std::size_t start = 0;;) {
    const auto tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace detail

// `text` with {host} and {HOST} filled in.
[[nodiscard]] inline std::string with_service_host(std::string text) {
  std::string upper_host{config::service_host};
  for (auto& c : upper_host) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  detail::replace_all(text, "{host}", config::service_host);
  detail::replace_all(text, "{HOST}", upper_host);
  return text;
}

// The table `name` under tests/data ("navigation/verdicts.tsv"); an error names the file, and the
// line of a row whose fields do not match the columns.
[[nodiscard]] inline std::expected<Table, std::string> read_table(std::string_view name) {
  const std::string path = std::string{LARKOMIR_TEST_DATA} + "/" + std::string{name};
  std::ifstream file{path, std::ios::binary};
  if (!file) return std::unexpected{path + ": cannot be read"};
  Table table;
  int number = 0;
  for (std::string line; std::getline(file, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    auto fields = detail::fields_of(with_service_host(line));
    if (table.columns.empty()) {
      table.columns = std::move(fields);
    } else if (fields.size() != table.columns.size()) {
      return std::unexpected{path + ":" + std::to_string(number) + ": " +
                             std::to_string(fields.size()) + " fields, " +
                             std::to_string(table.columns.size()) + " columns"};
    } else {
      table.rows.push_back(std::move(fields));
    }
  }
  if (table.columns.empty()) return std::unexpected{path + ": no header line"};
  return table;
}

}  // namespace larkomir::test_support
