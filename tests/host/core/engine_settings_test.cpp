// The settings the program gives the engine, against the table the end-to-end tests share.
#include "host/engine_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "table.h"

namespace {

using Expected = std::vector<std::pair<std::string, bool>>;

// The table's rows as setter and value, "zoom" read as `zoom_hotkeys`.
Expected expected_settings(bool zoom_hotkeys) {
  const auto table = larkomir::test_support::read_table("engine/settings.tsv");
  EXPECT_TRUE(table) << table.error();
  Expected rows;
  if (!table) return rows;
  for (const auto& row : table->rows) {
    const auto& value = row[1];
    EXPECT_TRUE(value == "0" || value == "1" || value == "zoom") << row[0] << " " << value;
    rows.emplace_back(row[0], value == "zoom" ? zoom_hotkeys : value == "1");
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
