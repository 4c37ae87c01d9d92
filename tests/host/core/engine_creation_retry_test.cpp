/*
 * Feeds creation failures to CreationRetry and checks its verdicts: retry after a pause, or give
 * up with an error to report. A held web data folder gets doubling pauses up to a limit in total,
 * while another failure gets one retry without a pause. The object remembers earlier failures, so
 * the order of calls matters and each test starts with a fresh one.
 */
#include "host/engine_creation_retry.h"

#include <gtest/gtest.h>

#include <vector>

namespace larkomir::host {
namespace {

using std::chrono::milliseconds;

// The status in the third argument marks the folder as held, not the text: the rows of the first
// test all have the text "x" and still differ.
const Error folder_held{ErrorKind::webview, "controller creation failed: HRESULT 0x800700AA",
                        folder_in_use_status};

TEST(FolderInUse, OnlyErrorBusyMeansTheFolderIsHeld) {
  struct Row {
    std::optional<std::uint32_t> status;
    bool held;
  };
  for (const auto& [status, held] : std::vector<Row>{{0x800700AAu, true},
                                                     {0x8007139Fu, false},  // ERROR_INVALID_STATE
                                                     {0x80004005u, false},
                                                     {0x80070002u, false},
                                                     {std::nullopt, false}}) {
    // A missing status is built with the shorter constructor, so it is tested as absent and not as
    // 0.
    const Error error =
        status ? Error(ErrorKind::webview, "x", *status) : Error(ErrorKind::webview, "x");
    EXPECT_EQ(folder_in_use(error), held) << (status ? *status : 0u);
  }
}

TEST(CreationRetry, HeldFolderWaitsWithDoublingPausesUpToTheLimitInAll) {
  CreationRetry retry;
  std::vector<milliseconds> pauses;
  CreationVerdict verdict;
  // The loop ends only when the retry gives up; verdict then holds that last answer, whose failure
  // is checked below.
  while ((verdict = retry.failed(folder_held, "C:\\data")).step == CreationStep::retry) {
    pauses.push_back(verdict.pause);
  }
  // The first six pauses add up to 15750 ms. Doubling again would give 16000, but only 30000 -
  // 15750 = 14250 ms are left.
  EXPECT_EQ(pauses,
            (std::vector<milliseconds>{milliseconds{250}, milliseconds{500}, milliseconds{1000},
                                       milliseconds{2000}, milliseconds{4000}, milliseconds{8000},
                                       milliseconds{14250}}));
  ASSERT_TRUE(verdict.failure);
  EXPECT_EQ(verdict.failure->describe(),
            "webview error: the web data folder C:\\data stayed in use by another instance of the "
            "web engine for 30 s");
}

TEST(CreationRetry, ShortLimitReportsTheTimeWaited) {
  CreationRetry retry{milliseconds{600}};
  EXPECT_EQ(retry.failed(folder_held, "D").pause, milliseconds{250});
  // Doubling would give 500, but 600 - 250 leaves 350 ms. The third failure finds nothing left.
  EXPECT_EQ(retry.failed(folder_held, "D").pause, milliseconds{350});
  const auto verdict = retry.failed(folder_held, "D");
  ASSERT_EQ(verdict.step, CreationStep::give_up);
  EXPECT_EQ(verdict.failure->detail(),
            "the web data folder D stayed in use by another instance of the web engine for 0.6 s");
}

TEST(CreationRetry, OtherFailureIsRetriedOnceAtOnceThenReportedAsItIs) {
  CreationRetry retry;
  const Error failure{ErrorKind::webview, "controller creation failed: HRESULT 0x80004005",
                      0x80004005u};
  const auto first = retry.failed(failure, "D");
  EXPECT_EQ(first.step, CreationStep::retry);
  EXPECT_EQ(first.pause, milliseconds{0});
  const auto second = retry.failed(failure, "D");
  ASSERT_EQ(second.step, CreationStep::give_up);
  EXPECT_EQ(second.failure, failure);
}

TEST(CreationRetry, HeldFolderAfterTheOtherRetryStillWaits) {
  CreationRetry retry;
  const Error failure{ErrorKind::io, "the web data folder could not be created"};
  EXPECT_EQ(retry.failed(failure, "D").step, CreationStep::retry);
  EXPECT_EQ(retry.failed(folder_held, "D").step, CreationStep::retry);
  // The first call used up the single retry for other failures, and the held folder in between
  // does not give it back.
  EXPECT_EQ(retry.failed(failure, "D").step, CreationStep::give_up);
}

}  // namespace
}  // namespace larkomir::host
