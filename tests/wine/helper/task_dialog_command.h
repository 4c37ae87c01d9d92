#pragma once

#include <span>
#include <string_view>

namespace larkomir::test_helper {

// task-dialog <title> <timeout ms>: waits for a task dialog with that title, reports its owner,
// icon, buttons and the texts of its labels (link markup included), then presses OK.
int read_and_confirm_task_dialog(std::span<const std::wstring_view> args);

}  // namespace larkomir::test_helper
