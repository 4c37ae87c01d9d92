#include "host/accelerator_keys.h"

#include <gtest/gtest.h>

namespace {

using larkomir::host::AcceleratorKey;
using larkomir::host::AcceleratorKeyAction;
namespace kind = larkomir::host::key_event_kind;

struct KeyCase {
  const char* name;
  AcceleratorKey key;
  AcceleratorKeyAction expected;
};

class DecideAcceleratorKey : public testing::TestWithParam<KeyCase> {};

TEST_P(DecideAcceleratorKey, OnlyAltSpaceIsTheWindows) {
  EXPECT_EQ(larkomir::host::decide_accelerator_key(GetParam().key), GetParam().expected);
}

// Virtual keys: VK_SPACE 0x20, VK_F5 0x74, 'F' 0x46, VK_LEFT 0x25, VK_F10 0x79, VK_MENU 0x12,
// VK_ESCAPE 0x1B, VK_F4 0x73.
INSTANTIATE_TEST_SUITE_P(
    Table, DecideAcceleratorKey,
    testing::Values(
        KeyCase{"AltSpaceOpensTheWindowMenu",
                {kind::system_key_down, 0x20, true, false},
                AcceleratorKeyAction::window_menu},
        KeyCase{"AltSpaceHeldDownOpensNoSecondMenu",
                {kind::system_key_down, 0x20, true, true},
                AcceleratorKeyAction::handled},
        KeyCase{"AltSpaceReleasedIsLeftAlone",
                {kind::system_key_up, 0x20, true, false},
                AcceleratorKeyAction::engine},
        // With Ctrl held Windows reports no system key: Ctrl+Alt is AltGr on many layouts.
        KeyCase{"CtrlAltSpaceIsNoSystemKey",
                {kind::key_down, 0x20, true, false},
                AcceleratorKeyAction::engine},
        KeyCase{"SpaceAsASystemKeyWithoutAlt",
                {kind::system_key_down, 0x20, false, false},
                AcceleratorKeyAction::engine},
        // The engine's own keys: browser shortcuts, history, F10 and Alt for its menus, Escape,
        // Alt+F4 (which the engine passes on to close the window).
        KeyCase{"F5", {kind::key_down, 0x74, false, false}, AcceleratorKeyAction::engine},
        KeyCase{"CtrlF", {kind::key_down, 0x46, false, false}, AcceleratorKeyAction::engine},
        KeyCase{
            "AltLeft", {kind::system_key_down, 0x25, true, false}, AcceleratorKeyAction::engine},
        KeyCase{"F10", {kind::system_key_down, 0x79, false, false}, AcceleratorKeyAction::engine},
        KeyCase{
            "AltAlone", {kind::system_key_down, 0x12, true, false}, AcceleratorKeyAction::engine},
        KeyCase{"Escape", {kind::key_down, 0x1B, false, false}, AcceleratorKeyAction::engine},
        KeyCase{"AltF4", {kind::system_key_down, 0x73, true, false}, AcceleratorKeyAction::engine},
        KeyCase{"UnknownKind", {7, 0x20, true, false}, AcceleratorKeyAction::engine}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
