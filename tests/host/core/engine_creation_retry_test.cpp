/*
 * Plays the retrying of a failed web view creation against made-up clock times, so nothing here
 * sleeps. The caller's order is begin(), then failed(), succeeded() or abandoned(); failed()
 * returns a verdict that either gives up with a cause or gives a pause and a retry number, which
 * goes back into begin() once the pause is over. One CreationRetry carries the wait for a held
 * folder, the single retry of other failures and the latest retry number from call to call. The
 * remaining tests cover the status that marks a held folder and the Russian text shown at the end.
 */
#include "host/engine_creation_retry.h"

#include <gtest/gtest.h>

#include <vector>

namespace larkomir::host {
namespace {

using std::chrono::milliseconds;
using Clock = CreationRetry::Clock;

// The status marks this failure as a held folder; the text only travels into messages, as the
// Program Files (x86) test shows.
const Error folder_held{ErrorKind::webview, "controller creation failed: HRESULT 0x800700AA",
                        folder_in_use_status};
const Error engine_failure{ErrorKind::webview, "controller creation failed: HRESULT 0x80004005",
                           0x80004005u};

// The whole status must match. 0x800700AA is Win32 error 170 (0xAA) wrapped in an HRESULT;
// 0x80070002 has the same upper half but another error code, so it does not count.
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
    // The constructor without a status leaves it absent, which is a different case from a status
    // of zero.
    const Error error =
        status ? Error(ErrorKind::webview, "x", *status) : Error(ErrorKind::webview, "x");
    EXPECT_EQ(folder_in_use(error), held) << (status ? *status : 0u);
  }
}

// A data folder held until `freed_at` (from the first refusal on), each creation taking
// `creation_time`, played on a clock of its own as the loop's timers would.
struct HeldFolderRun {
  std::vector<milliseconds> pauses;
  std::vector<milliseconds> begins;  // when each creation after the first began
  // Either page_at or ended is set when a run returns, so the tests assert the one they expect
  // before reading it.
  std::optional<milliseconds> page_at;
  std::optional<CreationVerdict> ended;
};

// Times are counted from the start of the first creation. With freed_at 100 and creation_time 0,
// the refusal at 0 gives a pause of 250, the next creation begins at 250, finds the folder free,
// and page_at is 250. If the verdict is to give up first, the run returns that verdict instead.
HeldFolderRun hold_folder(milliseconds freed_at, milliseconds creation_time) {
  const Clock::time_point start{};
  CreationRetry retry;
  HeldFolderRun run;
  EXPECT_TRUE(retry.begin());
  Clock::time_point now = start + creation_time;  // the first creation fails here
  for (;;) {
    auto verdict = retry.failed(folder_held, now, {}, "D");
    if (verdict.step == CreationStep::give_up) {
      run.ended = std::move(verdict);
      return run;
    }
    run.pauses.push_back(verdict.pause);
    now += verdict.pause;
    // Nothing overtakes the scheduled retry in this run, so its number must still be accepted.
    EXPECT_TRUE(retry.begin(verdict.retry));
    run.begins.push_back(std::chrono::duration_cast<milliseconds>(now - start));
    // Whether the folder is free is decided when a creation begins, so page_at leaves out the time
    // the successful creation itself would take.
    if (now - start >= freed_at) {
      retry.succeeded();
      run.page_at = std::chrono::duration_cast<milliseconds>(now - start);
      return run;
    }
    // A refusal is reported only after the creation's own time, which is how slow refusals use up
    // the limit.
    now += creation_time;
  }
}

TEST(CreationRetry, HeldFolderIsPolledAfterTwoShortPausesUpToTheLimit) {
  const auto run = hold_folder(milliseconds{60'000}, milliseconds{0});
  std::vector<milliseconds> expected{milliseconds{250}, milliseconds{500}};
  // The pauses add up to the limit: 250 + 500 + 29 × 1000 = 29,750 ms, which leaves 250 of the
  // 30,000. The creation begun at 30,000 is refused at the same instant, and that refusal gives
  // up.
  expected.insert(expected.end(), 29, milliseconds{1000});
  expected.push_back(milliseconds{250});  // cut to end at the limit, where one more is tried
  EXPECT_EQ(run.pauses, expected);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.ended->end, CreationEnd::folder_held);
  EXPECT_EQ(run.ended->failure->describe(),
            "webview error: the web data folder D stayed in use by another instance of the web "
            "engine for 30 s");
}

// The page follows within a second of the folder being freed, however late that is and however
// long the runtime takes to refuse; the limit counts the creations' own time too.
TEST(CreationRetry, PageFollowsWithinASecondOfTheFolderBeingFreed) {
  struct Row {
    const char* name;
    milliseconds freed_at;
    milliseconds creation_time;
  };
  for (const auto& [name, freed_at, creation_time] : std::vector<Row>{
           {"at once", milliseconds{100}, milliseconds{0}},
           {"after the short pauses", milliseconds{3200}, milliseconds{0}},
           {"at 20 s (doubling pauses gave it 10 s late)", milliseconds{20'000}, milliseconds{0}},
           {"at 20 s, slow refusals", milliseconds{20'000}, milliseconds{700}},
           {"just before the limit", milliseconds{29'900}, milliseconds{0}}}) {
    const auto run = hold_folder(freed_at, creation_time);
    ASSERT_TRUE(run.page_at) << name;
    // In the worst case the folder is freed just after a creation has begun: that one still takes
    // creation_time to be refused, and a full pause of 1000 follows. With instant refusals and the
    // folder freed at 3200, creations begin at 2750 and 3750, so the page comes 550 ms late.
    EXPECT_LE(*run.page_at - freed_at, milliseconds{1000} + creation_time) << name;
  }
  const auto slow = hold_folder(milliseconds{60'000}, milliseconds{700});
  ASSERT_TRUE(slow.ended);
  // The last creation begins at the limit, counted from the first refusal.
  EXPECT_EQ(slow.begins.back(), CreationRetry::default_limit + milliseconds{700});
  // The message gives the time measured, not the limit: the last creation begins 30 s after the
  // first refusal and takes another 0.7 s to be refused.
  EXPECT_EQ(slow.ended->failure->detail(),
            "the web data folder D stayed in use by another instance of the web engine for 30.7 s");
}

TEST(CreationRetry, OneCreationInFlightAndOnlyTheLatestRetryBegins) {
  CreationRetry retry;
  ASSERT_TRUE(retry.begin());
  EXPECT_TRUE(retry.in_flight());
  EXPECT_FALSE(retry.begin());  // a timer or an event inside the engine's nested pump
  const auto first = retry.failed(folder_held, Clock::time_point{}, {}, "D");
  EXPECT_FALSE(retry.in_flight());
  ASSERT_EQ(first.step, CreationStep::retry);
  // Another creation (a recovery's) overtakes the scheduled retry, whose timer then does nothing.
  ASSERT_TRUE(retry.begin());
  // Beginning without a number made the earlier retry stale, and the creation now in flight would
  // refuse a second one anyway.
  EXPECT_FALSE(retry.begin(first.retry));
  const auto second = retry.failed(folder_held, Clock::time_point{}, {}, "D");
  // Nothing is in flight here, so only the number can refuse it: a later failure must not bring an
  // older retry back to life.
  EXPECT_FALSE(retry.begin(first.retry));
  EXPECT_TRUE(retry.begin(second.retry));
  EXPECT_FALSE(retry.begin(second.retry));
  retry.abandoned();
  // The number was used up by the begin that accepted it, so abandoning that creation does not
  // make it valid again.
  EXPECT_FALSE(retry.begin(second.retry));
}

TEST(CreationRetry, WaitLineFromTheFirstRefusalUntilTheEnd) {
  CreationRetry retry;
  ASSERT_TRUE(retry.begin());
  (void)retry.failed(engine_failure, Clock::time_point{}, {}, "D");
  // A failure of another kind is retried without counting as a wait for the folder.
  EXPECT_FALSE(retry.waiting_for_folder());
  // Retry numbers count up from 1 with each failure, so the literal 1 here and 2 below stand for
  // the verdicts discarded above them.
  ASSERT_TRUE(retry.begin(1));
  (void)retry.failed(folder_held, Clock::time_point{}, {}, "D");
  EXPECT_TRUE(retry.waiting_for_folder());
  ASSERT_TRUE(retry.begin(2));
  retry.succeeded();
  EXPECT_FALSE(retry.waiting_for_folder());

  // A later wait (after the next browser failure) has a limit of its own.
  ASSERT_TRUE(retry.begin());
  // This lies 50 s after the first wait began, past the 30 s limit, so a start time left over from
  // that wait would give up here. The pause of 250 shows that the pauses start over as well.
  const Clock::time_point later = Clock::time_point{} + milliseconds{50'000};
  const auto verdict = retry.failed(folder_held, later, {}, "D");
  EXPECT_EQ(verdict.step, CreationStep::retry);
  EXPECT_EQ(verdict.pause, milliseconds{250});
  ASSERT_TRUE(retry.begin(verdict.retry));
  // Reaching the limit is enough: the time waited is 30,000 ms, equal to the limit and not beyond
  // it.
  const auto past = retry.failed(folder_held, later + milliseconds{30'000}, {}, "D");
  EXPECT_EQ(past.step, CreationStep::give_up);
  EXPECT_FALSE(retry.waiting_for_folder());
}

// The pause of zero means the retry may begin at once. The second failure comes back unchanged,
// with no cause put in front of its text.
TEST(CreationRetry, OtherFailureIsRetriedOnceAtOnceThenReportedAsItIs) {
  CreationRetry retry;
  const auto first = retry.failed(engine_failure, Clock::time_point{}, {}, "D");
  EXPECT_EQ(first.step, CreationStep::retry);
  EXPECT_EQ(first.pause, milliseconds{0});
  const auto second = retry.failed(engine_failure, Clock::time_point{}, {}, "D");
  ASSERT_EQ(second.step, CreationStep::give_up);
  EXPECT_EQ(second.end, CreationEnd::failed);
  EXPECT_EQ(second.failure, engine_failure);
}

TEST(CreationRetry, HeldFolderAfterTheOtherRetryStillWaits) {
  CreationRetry retry;
  const Error failure{ErrorKind::io, "the web data folder could not be created"};
  EXPECT_EQ(retry.failed(failure, Clock::time_point{}, {}, "D").step, CreationStep::retry);
  EXPECT_EQ(retry.failed(folder_held, Clock::time_point{}, {}, "D").step, CreationStep::retry);
  // The single retry for other failures was spent on the first one; the wait for the folder in
  // between does not give it back.
  EXPECT_EQ(retry.failed(failure, Clock::time_point{}, {}, "D").step, CreationStep::give_up);
}

// The runtime refuses a process running as SYSTEM, whatever it answers: waiting changes nothing.
TEST(CreationRetry, RunningAsSystemEndsAtTheFirstFailureWithItsOwnCause) {
  // The held-folder status is among these on purpose: the SYSTEM check has to come before the
  // wait, or that row would be retried for 30 s.
  for (const auto status :
       {folder_in_use_status, 0x80080005u /* CO_E_SERVER_EXEC_FAILURE */, 0x80004005u}) {
    CreationRetry retry;
    ASSERT_TRUE(retry.begin());
    const auto verdict = retry.failed(Error(ErrorKind::webview, "refused", status),
                                      Clock::time_point{}, {.local_system = true}, "D");
    ASSERT_EQ(verdict.step, CreationStep::give_up) << status;
    EXPECT_EQ(verdict.end, CreationEnd::local_system);
    // The cause goes in front of the original detail, while the engine's status is kept as it was.
    EXPECT_EQ(verdict.failure->engine_status(), status);
    EXPECT_EQ(verdict.failure->detail(),
              "the process runs as SYSTEM, which the WebView2 Runtime does not support: refused");
    EXPECT_FALSE(retry.waiting_for_folder());
  }
}

// Under Program Files (x86) the runtime reports the data folder in use, and always will: told at
// the first refusal. Any other failure there is tried again as anywhere else.
TEST(CreationRetry, HeldFolderUnderProgramFilesX86EndsAtOnceWithItsOwnCause) {
  const ProcessFacts x86{.local_system = false, .under_program_files_x86 = true};
  CreationRetry retry;
  ASSERT_TRUE(retry.begin());
  const auto other = retry.failed(engine_failure, Clock::time_point{}, x86, "D");
  EXPECT_EQ(other.step, CreationStep::retry);
  ASSERT_TRUE(retry.begin(other.retry));
  // The same retry object accepted another failure just before, so it is the folder status
  // together with the x86 fact that ends it, without any pause.
  const auto held = retry.failed(folder_held, Clock::time_point{}, x86, "D");
  ASSERT_EQ(held.step, CreationStep::give_up);
  EXPECT_EQ(held.end, CreationEnd::program_files_x86);
  EXPECT_EQ(held.failure->engine_status(), folder_in_use_status);
  EXPECT_EQ(held.failure->detail(),
            "the program runs from Program Files (x86), where the WebView2 Runtime reports its "
            "data folder in use: controller creation failed: HRESULT 0x800700AA");
  EXPECT_FALSE(retry.waiting_for_folder());

  // When both facts hold, running as SYSTEM is the cause reported.
  CreationRetry as_system;
  const auto both = as_system.failed(folder_held, Clock::time_point{},
                                     {.local_system = true, .under_program_files_x86 = true}, "D");
  EXPECT_EQ(both.end, CreationEnd::local_system);
}

TEST(CreationEndMessage, SaysWhatHappensAndWhatHelpsNotTheRuntimeSentence) {
  // The wait is passed in milliseconds and shown in whole seconds, 30'000 as 30.
  const auto held =
      creation_end_message(CreationEnd::folder_held, "Ларкомир", "C:\\Data", milliseconds{30'000});
  EXPECT_EQ(held.caption, "Ларкомир");
  EXPECT_EQ(held.buttons, std::vector<std::string>{"Закрыть"});
  EXPECT_EQ(held.instruction, "Данные приложения заняты другой копией веб-движка");
  for (const char* text : {"«C:\\Data»", "не освободила их за 30 секунд", "перезапустите Windows",
                           "msedgewebview2.exe"}) {
    EXPECT_NE(held.content.find(text), std::string::npos) << text;
  }
  // A held folder is no installation problem, so the text must not speak of one.
  EXPECT_EQ(held.content.find("установлен"), std::string::npos);

  const auto system =
      creation_end_message(CreationEnd::local_system, "Ларкомир", "C:\\Data", milliseconds{1});
  EXPECT_EQ(system.instruction, "Приложение запущено от имени системы");
  EXPECT_NE(system.content.find("(SYSTEM)"), std::string::npos);
  EXPECT_NE(system.content.find("обычного пользователя"), std::string::npos);

  const auto x86 =
      creation_end_message(CreationEnd::program_files_x86, "Ларкомир", "C:\\Data", milliseconds{1});
  EXPECT_EQ(x86.instruction, "Приложение установлено в папку Program Files (x86)");
  EXPECT_NE(x86.content.find("Установите приложение в другую папку"), std::string::npos);
  EXPECT_EQ(x86.buttons, std::vector<std::string>{"Закрыть"});

  struct Row {
    long long seconds;
    const char* words;
  };
  // The Russian word follows the last digit, except that 11 to 14 take the plural form: 21 gives
  // "секунду" and 24 "секунды", but 11 and 14 give "секунд". The last two digits decide, so 112
  // goes with 12 and not with 2.
  for (const auto& [seconds, words] : std::vector<Row>{{1, "за 1 секунду"},
                                                       {2, "за 2 секунды"},
                                                       {5, "за 5 секунд"},
                                                       {11, "за 11 секунд"},
                                                       {14, "за 14 секунд"},
                                                       {21, "за 21 секунду"},
                                                       {24, "за 24 секунды"},
                                                       {112, "за 112 секунд"}}) {
    const auto message =
        creation_end_message(CreationEnd::folder_held, "L", "D", std::chrono::seconds{seconds});
    EXPECT_NE(message.content.find(words), std::string::npos) << words;
  }
}

}  // namespace
}  // namespace larkomir::host
