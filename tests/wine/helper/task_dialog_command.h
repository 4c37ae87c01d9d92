#pragma once

#include <span>
#include <string_view>

namespace larkomir::test_helper {

// task-dialog <title> <timeout ms> [<button text>|none]: waits for a task dialog with that title,
// reports its owner, icon, buttons (the default one too) and the texts of its labels (link markup
// included), then presses OK, the button with that text, or nothing.
int read_and_confirm_task_dialog(std::span<const std::wstring_view> args);

// task-dialog-gone <title> <timeout ms>: waits until no task dialog has that title.
int wait_task_dialog_gone(std::span<const std::wstring_view> args);

}  // namespace larkomir::test_helper
