// The settings the program gives the engine, against the table the end-to-end tests share.
#include "host/engine_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Expected = std::vector<std::pair<std::string, bool>>;

// The table's rows as setter and value, "zoom" read as `zoom_hotkeys`.
Expected expected_settings(bool zoom_hotkeys) {
  std::ifstream table{LARKOMIR_ENGINE_SETTINGS_TABLE};
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value. A table that
  // does not open gives no rows, and the test's ASSERT_FALSE stops there.
  EXPECT_TRUE(table) << LARKOMIR_ENGINE_SETTINGS_TABLE;
  Expected rows;
  bool header_seen = false;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line.front() == '#') continue;
    // exchange returns the old flag, so the first line that is neither empty nor a comment is
    // skipped as the header.
    if (!std::exchange(header_seen, true)) continue;
    const auto tab = line.find('\t');
    // The value is the whole rest of the line, so a third field would fail the check below.
    const auto value = line.substr(tab + 1);
    EXPECT_TRUE(value == "0" || value == "1" || value == "zoom") << line;
    rows.emplace_back(line.substr(0, tab), value == "zoom" ? zoom_hotkeys : value == "1");
  }
  return rows;
}

Expected actual_settings(bool zoom_hotkeys) {
  Expected rows;
  for (const auto& [setting, value] : larkomir::host::engine_settings(zoom_hotkeys)) {
    rows.emplace_back(std::string{larkomir::host::setter_name(setting)}, value);
  }
  return rows;
}

TEST(EngineSettings, InTheirOrderWithBothZoomSettingsFollowingTheWindow) {
  for (const bool zoom_hotkeys : {true, false}) {
    const auto expected = expected_settings(zoom_hotkeys);
    ASSERT_FALSE(expected.empty());
    // Whole lists are compared: a setting that is missing, added or out of order fails too.
    EXPECT_EQ(actual_settings(zoom_hotkeys), expected) << "zoom hot keys " << zoom_hotkeys;
  }
}

}  // namespace
