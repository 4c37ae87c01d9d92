// Which failed engine calls end the web view's start, and which are only warnings, against the
// tables the end-to-end tests under Wine share.
#include "host/engine_calls.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "table.h"

namespace {

using larkomir::host::EngineCall;
using larkomir::host::EngineSettingValue;

// The rows of a shared table; an unreadable or malformed table fails the test.
std::vector<std::vector<std::string>> read_rows(const char* name) {
  const auto table = larkomir::test_support::read_table(name);
  EXPECT_TRUE(table) << table.error();
  return table ? table->rows : std::vector<std::vector<std::string>>{};
}

TEST(EngineCalls, OnlyWhatThePageCannotBeShownWithoutEndsTheStart) {
  std::map<std::string, bool> fatal_by_name;
  for (const auto& row : read_rows("engine/calls.tsv")) {
    ASSERT_EQ(row.size(), 3U) << row.front();
    ASSERT_TRUE(row[1] == "0" || row[1] == "1") << row.front();
    EXPECT_TRUE(fatal_by_name.emplace(row[0], row[1] == "1").second) << "twice: " << row[0];
  }
  // Every call has its row, and no row names a call the host does not make.
  EXPECT_EQ(fatal_by_name.size(), larkomir::host::engine_call_count);
  for (std::size_t index = 0; index < larkomir::host::engine_call_count; ++index) {
    const auto call = static_cast<EngineCall>(index);
    const std::string name{larkomir::host::engine_call_name(call)};
    const auto row = fatal_by_name.find(name);
    ASSERT_NE(row, fatal_by_name.end()) << "no row for " << name;
    EXPECT_EQ(larkomir::host::failure_ends_start(call), row->second) << name;
  }
}

TEST(EngineCalls, SettingsThatSwitchSomethingOffEndTheStart) {
  // Each row of the settings table: a setting the program switches off (dev tools, status bar,
  // swipe navigation, the zoom settings without the window's zoom hot keys) is fatal; one left on
  // falls back to the engine's default when it fails.
  const auto rows = read_rows("engine/settings.tsv");
  ASSERT_FALSE(rows.empty());
  for (const bool zoom_hotkeys : {true, false}) {
    const auto settings = larkomir::host::engine_settings(zoom_hotkeys);
    ASSERT_EQ(settings.size(), rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
      const auto& setter = rows[index].at(0);
      const auto& value = rows[index].at(1);
      const bool off = value == "0" || (value == "zoom" && !zoom_hotkeys);
      EXPECT_EQ(larkomir::host::setter_name(settings[index].setting), setter);
      EXPECT_EQ(larkomir::host::failure_ends_start(settings[index]), off)
          << setter << ", zoom hot keys " << zoom_hotkeys;
    }
  }
  EXPECT_TRUE(larkomir::host::failure_ends_start(
      EngineSettingValue{larkomir::host::EngineSetting::dev_tools, false}));
  EXPECT_FALSE(larkomir::host::failure_ends_start(
      EngineSettingValue{larkomir::host::EngineSetting::script, true}));
}

}  // namespace
