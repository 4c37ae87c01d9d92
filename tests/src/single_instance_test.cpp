/*
 * Covers how a start decides whether it is the first instance, and what a second one does before
 * it leaves. The decision depends on the result of creating a named mutex alone. The second part
 * sets up the windows that may be open on the fake platform and compares the complete list of
 * calls, so a missing, extra or misplaced call fails.
 */
#include "single_instance.h"

#include <gtest/gtest.h>

#include "fake_startup_platform.h"

namespace {

using larkomir::InstanceRole;

struct GuardCase {
  const char* name;
  larkomir::GuardResult guard;
  InstanceRole expected;
};

class DecideInstanceRole : public testing::TestWithParam<GuardCase> {};

// Two things must hold for a second instance: a handle that is not null, and the error 183,
// ERROR_ALREADY_EXISTS. In any other case the program starts normally, as a needless second window
// does less harm than an application that does not open.
TEST_P(DecideInstanceRole, OnlyAnExistingMutexMeansASecondInstance) {
  EXPECT_EQ(larkomir::decide_instance_role(GetParam().guard), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecideInstanceRole,
    testing::Values(GuardCase{"NewMutex", {false, 0}, InstanceRole::first},
                    GuardCase{"ExistingMutex", {false, 183}, InstanceRole::second},
                    GuardCase{"NullHandleEvenWithAlreadyExists", {true, 183}, InstanceRole::first},
                    // ERROR_INVALID_HANDLE: the name is held by an object of another kind.
                    GuardCase{"NullHandleOfANameHeldByAnotherKind", {true, 6}, InstanceRole::first},
                    GuardCase{"HandleWithAnotherLastError", {false, 5}, InstanceRole::first}),
    [](const auto& row) { return std::string(row.param.name); });

// The prefix "Local\" places the mutex in the namespace of the session, so two users logged on at
// once each get a first instance of their own.
TEST(GuardName, IsPerLogonSessionAndNamedAfterTheApplication) {
  EXPECT_EQ(larkomir::guard_name(), u"Local\\ru.larkomir.desktop");
}

// The windows a second start may meet: the main window, a dialog of ours that it owns (titled
// like it), and a report left without a main window.
enum class Found { main_window, main_window_with_dialog, only_an_unowned_report, nothing };

struct ForwardCase {
  const char* name;
  Found found;
  bool minimised;
  // The calls in exact order, with windows written under the names the test gives them.
  std::vector<std::string> expected_calls;
};

class BringFirstInstanceForward : public testing::TestWithParam<ForwardCase> {};

TEST_P(BringFirstInstanceForward, RestoresTheMainWindowAndRaisesWhatItShowsInFront) {
  larkomir::fakes::FakeStartupPlatform platform;
  // The three ints are never read; their addresses serve as distinct window handles.
  int main_window = 0;
  int dialog = 0;
  int report = 0;
  platform.names = {{&main_window, "main"}, {&dialog, "dialog"}, {&report, "report"}};
  switch (GetParam().found) {
    case Found::main_window:
      platform.main_window = larkomir::WindowRef{&main_window};
      break;
    case Found::main_window_with_dialog:
      // FindWindowW by title alone could answer the dialog: the class keeps it out.
      platform.main_window = larkomir::WindowRef{&main_window};
      platform.titled_window = larkomir::WindowRef{&dialog};
      // The dialog is linked both ways, by its root owner and as the open dialog of the main
      // window. Code that went by the title first would thus still run, but its calls would differ
      // from the expected ones.
      platform.root_owners[&dialog] = larkomir::WindowRef{&main_window};
      platform.dialogs[&main_window] = larkomir::WindowRef{&dialog};
      break;
    case Found::only_an_unowned_report:
      // No owner and no dialog are set, so the fake answers that the report is its own root owner
      // and has nothing open in front of it.
      platform.titled_window = larkomir::WindowRef{&report};
      break;
    case Found::nothing:
      break;
  }
  platform.minimised = GetParam().minimised;
  larkomir::bring_first_instance_forward(platform);
  EXPECT_EQ(platform.calls, GetParam().expected_calls);
  // Whichever search is used, it must look for the window title of the application.
  for (const auto& title : platform.searched_titles) EXPECT_EQ(title, u"Ларкомир");
}

// The report row shows the longest path: the search for the main window finds nothing, the title
// finds the report, its root owner is itself, it is not minimised and so not restored, it has no
// dialog, and it is raised itself. Restoring comes before the search for a dialog in the rows that
// need it. With no window at all, the two searches are made and nothing else.
INSTANTIATE_TEST_SUITE_P(
    Table, BringFirstInstanceForward,
    testing::Values(
        ForwardCase{"MinimisedIsRestoredThenBroughtForward",
                    Found::main_window,
                    true,
                    {"find main window", "is iconic main", "restore main", "owned dialog of main",
                     "set foreground main"}},
        ForwardCase{
            "ShownIsOnlyBroughtForward",
            Found::main_window,
            false,
            {"find main window", "is iconic main", "owned dialog of main", "set foreground main"}},
        // The main window is what is minimised and restored; its open dialog gets the focus.
        ForwardCase{"MinimisedWithADialogOpenRestoresTheWindowAndRaisesTheDialog",
                    Found::main_window_with_dialog,
                    true,
                    {"find main window", "is iconic main", "restore main", "owned dialog of main",
                     "set foreground dialog"}},
        ForwardCase{"ShownWithADialogOpenRaisesTheDialog",
                    Found::main_window_with_dialog,
                    false,
                    {"find main window", "is iconic main", "owned dialog of main",
                     "set foreground dialog"}},
        // The start-up failure report after the window went: found by its title.
        ForwardCase{"AReportWithoutAMainWindowIsBroughtForward",
                    Found::only_an_unowned_report,
                    false,
                    {"find main window", "find window", "root owner of report", "is iconic report",
                     "owned dialog of report", "set foreground report"}},
        ForwardCase{"NoWindowYetChangesNothing",
                    Found::nothing,
                    false,
                    {"find main window", "find window"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
