// What a Windows test program run under Wine reports: the failures it found, as the last line it
// prints, one JSON object ({"failures":["...", ...]}) that run_program.py reads.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace larkomir::test_report {

inline std::vector<std::string>& failures() {
  static std::vector<std::string> found;
  return found;
}

inline void fail(std::string message) {
  failures().push_back(std::move(message));
}

inline void expect(bool condition, std::string_view what) {
  if (!condition) fail(std::string{what});
}

inline std::string json_string(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      quoted += escaped;
    } else {
      quoted += c;  // UTF-8 passes through
    }
  }
  return quoted + "\"";
}

// Prints the report and returns the exit code: 0 without failures.
inline int print() {
  std::string line = "{\"failures\":[";
  for (std::size_t i = 0; i < failures().size(); ++i) {
    if (i > 0) line += ",";
    line += json_string(failures()[i]);
  }
  line += "]}";
  std::printf("\n%s\n", line.c_str());
  std::fflush(stdout);
  return failures().empty() ? 0 : 1;
}

}  // namespace larkomir::test_report
