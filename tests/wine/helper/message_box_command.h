#pragma once

#include <span>
#include <string_view>

namespace larkomir::test_helper {

// message-box <caption> <timeout ms>: waits for a message box with that caption, reports its
// text, owner, buttons and icon, then presses OK.
int read_and_confirm_message_box(std::span<const std::wstring_view> args);

}  // namespace larkomir::test_helper
