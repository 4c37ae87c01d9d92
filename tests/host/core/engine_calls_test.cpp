// Which failed engine calls end the web view's start, and which are only warnings.
#include "host/engine_calls.h"

#include <gtest/gtest.h>

namespace {

using larkomir::host::EngineCall;

TEST(EngineCalls, OnlyWhatThePageCannotBeShownWithoutEndsTheStart) {
  const struct {
    EngineCall call;
    bool fatal;
  } cases[] = {
      {EngineCall::environment, true},
      {EngineCall::controller_options, true},
      {EngineCall::controller, true},
      {EngineCall::web_view, true},
      {EngineCall::external_drop, true},
      {EngineCall::document_script, true},
      {EngineCall::navigation_starting, true},
      {EngineCall::new_window_requested, true},
      {EngineCall::web_message_received, true},
      {EngineCall::navigate, true},
      {EngineCall::server_certificate_error_detected, true},
      {EngineCall::launching_external_uri_scheme, true},
      {EngineCall::window_close_requested, false},
      {EngineCall::download_starting, false},
      {EngineCall::bounds, false},
      {EngineCall::background_color, false},
      {EngineCall::focus, false},
      {EngineCall::visibility, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(larkomir::host::failure_ends_start(c.call), c.fatal) << static_cast<int>(c.call);
  }
}

TEST(EngineCalls, SettingsThatSwitchSomethingOffEndTheStart) {
  // The program's own settings: dev tools, status bar and swipe navigation off are fatal; the
  // settings left on fall back to the engine's default when they fail.
  const auto fatal_settings = [](bool zoom_hotkeys) {
    int fatal = 0;
    for (const auto& setting : larkomir::host::engine_settings(zoom_hotkeys)) {
      fatal += larkomir::host::failure_ends_start(setting) ? 1 : 0;
    }
    return fatal;
  };
  EXPECT_EQ(fatal_settings(true), 3);
  EXPECT_TRUE(larkomir::host::failure_ends_start(
      larkomir::host::EngineSettingValue{larkomir::host::EngineSetting::dev_tools, false}));
  EXPECT_FALSE(larkomir::host::failure_ends_start(
      larkomir::host::EngineSettingValue{larkomir::host::EngineSetting::script, true}));
  // Zoom hot keys switched off: the two zoom settings become fatal too.
  EXPECT_EQ(fatal_settings(false), 5);
}

}  // namespace
