// The web-engine installation mode by the name the build is given.
#include "config/web_engine_mode.h"

#include <gtest/gtest.h>

#include <string>

namespace larkomir::config {
namespace {

// Checks how a mode name and a fixed-runtime path become an install mode. web_engine_mode_named
// gives either the mode or an error text, so the tables compare whole modes for accepted input and
// look for a missing value on refused input. The last test asks only that the build's configured
// mode holds a value.
TEST(WebEngineMode, EachNameAndTheFixedRuntimesPath) {
  struct Case {
    const char* name;
    const char* fixed_path;
    host::WebViewInstallMode mode;
  };
  const Case cases[] = {
      {"download-bootstrapper", "WebView2Runtime", host::DownloadBootstrapper{.silent = true}},
      {"embed-bootstrapper", "WebView2Runtime", host::EmbedBootstrapper{.silent = true}},
      {"offline-installer", "WebView2Runtime", host::OfflineInstaller{.silent = true}},
      {"skip", "WebView2Runtime", host::SkipRuntimeInstall{}},
      {"fixed-runtime", "WebView2Runtime", host::FixedRuntime{"WebView2Runtime"}},
      {"fixed-runtime", "engine\\x64", host::FixedRuntime{"engine\\x64"}},
      {"fixed-runtime", "engine/x64", host::FixedRuntime{"engine/x64"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(web_engine_mode_named(c.name, c.fixed_path), c.mode) << c.name << " " << c.fixed_path;
  }
}

// A name must match in full: "download", the start of an accepted name, is refused, and an empty
// name picks no default.
TEST(WebEngineMode, RefusesOtherNamesAndPathsOutsideTheProgramsFolder) {
  EXPECT_FALSE(web_engine_mode_named("download", "WebView2Runtime").has_value());
  EXPECT_FALSE(web_engine_mode_named("", "WebView2Runtime").has_value());
  // "a\..\..\b" starts inside but climbs one level above its start. Windows drops a trailing dot
  // or space, so "runtime." would name another folder than the one written.
  const char* outside[] = {
      "",       "C:\\WebView2", "\\\\server\\share", "/opt/runtime", "..", "a\\..\\..\\b",
      "a\\\\b", "runtime.",     "runtime ",          "a:b",          "a\\"};
  for (const auto* path : outside) {
    const auto mode = web_engine_mode_named("fixed-runtime", path);
    ASSERT_FALSE(mode.has_value()) << path;
    EXPECT_NE(mode.error().find("inside the program's folder"), std::string::npos);
  }
  // The path matters only to the fixed runtime.
  EXPECT_TRUE(web_engine_mode_named("skip", "..").has_value());
}

TEST(WebEngineMode, TheBuildsOwnModeIsValid) {
  EXPECT_TRUE(configured_web_engine_mode().has_value());
}

}  // namespace
}  // namespace larkomir::config
