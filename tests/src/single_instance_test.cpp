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

TEST(GuardName, IsPerLogonSessionAndNamedAfterTheApplication) {
  EXPECT_EQ(larkomir::guard_name(), u"Local\\ru.larkomir.desktop");
}

struct ForwardCase {
  const char* name;
  bool window_found;
  bool minimised;
  std::vector<std::string> expected_calls;
};

class BringFirstInstanceForward : public testing::TestWithParam<ForwardCase> {};

TEST_P(BringFirstInstanceForward, FindsTheWindowByTitleAndRestoresItOnlyWhenMinimised) {
  larkomir::fakes::FakeStartupPlatform platform;
  if (GetParam().window_found) platform.running_window = larkomir::WindowRef{&platform};
  platform.minimised = GetParam().minimised;
  larkomir::bring_first_instance_forward(platform);
  EXPECT_EQ(platform.calls, GetParam().expected_calls);
  EXPECT_EQ(platform.searched_titles, std::vector<std::u16string>{u"Ларкомир"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, BringFirstInstanceForward,
    testing::Values(ForwardCase{"MinimisedIsRestoredThenBroughtForward",
                                true,
                                true,
                                {"find window", "is iconic", "restore", "set foreground"}},
                    ForwardCase{"ShownIsOnlyBroughtForward",
                                true,
                                false,
                                {"find window", "is iconic", "set foreground"}},
                    ForwardCase{"NoWindowYetChangesNothing", false, false, {"find window"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
