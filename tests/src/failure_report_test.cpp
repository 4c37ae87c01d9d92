/*
 * Pins down the text a user sees when the application cannot open, and who owns the box that shows
 * it. The message is a fixed prefix followed directly by the description of the error, put
 * together as UTF-8 and converted to UTF-16 for display. The fake platform records text, caption
 * and owner instead of showing a box.
 */
#include "failure_report.h"

#include <gtest/gtest.h>

#include "fake_startup_platform.h"
#include "host/utf16.h"

namespace {

// The sizes differ because the 72 Cyrillic letters take two bytes each in UTF-8 but one unit each
// in UTF-16: 120 + 72 = 192. An edit of the wording has to update both numbers.
TEST(FailureMessage, FixedTextIs120CharactersAnd192Bytes) {
  EXPECT_EQ(larkomir::failure_message_prefix.size(), 192U);
  EXPECT_EQ(larkomir::host::to_utf16(larkomir::failure_message_prefix).size(), 120U);
  EXPECT_TRUE(larkomir::failure_message_prefix.ends_with(".\n\n"));
}

TEST(FailureMessage, IsTheFixedTextImmediatelyFollowedByTheDescription) {
  EXPECT_EQ(larkomir::compose_failure_message(larkomir::host::Error(
                larkomir::host::ErrorKind::runtime, "failed to create the message window")),
            "Не удалось открыть приложение. Проверьте, установлен ли Microsoft Edge WebView2 "
            "Runtime, и запустите приложение снова.\n\nruntime error: failed to create the "
            "message window");
}

TEST(FailureMessage, ReportShowsTextAndCaptionAsUtf16) {
  larkomir::fakes::FakeStartupPlatform platform;
  larkomir::report_startup_failure(platform,
                                   larkomir::host::Error(larkomir::host::ErrorKind::runtime, "x"));
  ASSERT_EQ(platform.messages.size(), 1U);
  EXPECT_EQ(
      platform.messages[0].first,
      larkomir::host::to_utf16(std::string(larkomir::failure_message_prefix) + "runtime error: x"));
  EXPECT_EQ(platform.messages[0].second, u"Ларкомир");
  EXPECT_EQ(platform.message_owners, std::vector<void*>{nullptr});  // a failed start: no window
}

// A failure of the running engine is reported in front of the main window that is still there.
TEST(FailureMessage, ReportOfTheRunningEngineIsOwnedByTheGivenWindow) {
  larkomir::fakes::FakeStartupPlatform platform;
  // The int just lends its address as a distinct, non-null window handle.
  int main_window = 0;
  larkomir::report_startup_failure(
      platform, larkomir::host::Error(larkomir::host::ErrorKind::webview, "x"), &main_window);
  EXPECT_EQ(platform.message_owners, std::vector<void*>{&main_window});
}

}  // namespace
