// larkomir-test-helper.exe: what the Wine tests need to do from inside Windows: find windows by
// title, read them and act on them the way the user or the system would, and hold named
// objects, and start a program as a user without elevation. Every command but as-invoker prints
// one JSON object on one line. See tests/wine/README.md.

#include <windows.h>

#include <span>
#include <string_view>
#include <vector>

#include "as_invoker_command.h"
#include "hold_command.h"
#include "message_box_command.h"
#include "swap_command.h"
#include "task_dialog_command.h"
#include "window_commands.h"

namespace {

using Command = int (*)(std::span<const std::wstring_view>);

struct Entry {
  std::wstring_view name;
  Command run;
};

constexpr Entry commands[] = {
    {L"wait-window", larkomir::test_helper::wait_window},
    {L"wait-no-window", larkomir::test_helper::wait_no_window},
    {L"count-windows", larkomir::test_helper::count_windows},
    {L"window-info", larkomir::test_helper::window_info},
    {L"caption-icon", larkomir::test_helper::caption_icon},
    {L"client-pixel", larkomir::test_helper::client_pixel},
    {L"status-line", larkomir::test_helper::status_line},
    {L"resize", larkomir::test_helper::resize_window},
    {L"minimise", larkomir::test_helper::minimise_window},
    {L"show", larkomir::test_helper::show_window},
    {L"dialog-info", larkomir::test_helper::dialog_info},
    {L"window-menu", larkomir::test_helper::window_menu},
    {L"close", larkomir::test_helper::close_window},
    {L"end-session", larkomir::test_helper::end_session},
    {L"message-box", larkomir::test_helper::read_and_confirm_message_box},
    {L"task-dialog", larkomir::test_helper::read_and_confirm_task_dialog},
    {L"task-dialog-gone", larkomir::test_helper::wait_task_dialog_gone},
    {L"hold", larkomir::test_helper::hold},
    {L"swap", larkomir::test_helper::swap},
    {L"as-invoker", larkomir::test_helper::as_invoker},
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const std::vector<std::wstring_view> args(argv + 2, argv + argc);
  for (const Entry& command : commands) {
    if (command.name == argv[1]) return command.run(args);
  }
  return 2;
}
