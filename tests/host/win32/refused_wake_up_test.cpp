// The event loop when Windows refuses to post the message that wakes it for a posted task (a full
// message queue): the task stays queued and runs at the loop's next message, and the next post
// wakes the loop again. PostMessageW is replaced in this program's import table, so the loop's
// own code meets the refusal as it would meet Windows'. (Wine has no limit on a message queue.)
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "event_loop.h"
#include "test_report.h"

namespace {

using larkomir::test_report::expect;
using PostMessageFunction = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

ULONG_PTR real_post_message = 0;
int refusals_left = 0;

BOOL WINAPI refusing_post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (refusals_left > 0) {
    --refusals_left;
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);  // what Windows answers when the queue is full
    return FALSE;
  }
  return reinterpret_cast<PostMessageFunction>(real_post_message)(window, message, wparam, lparam);
}

// Points this program's import of user32!PostMessageW at refusing_post_message; false when the
// import is not found.
bool refuse_post_message_on_demand() {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const auto& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  real_post_message =
      reinterpret_cast<ULONG_PTR>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "PostMessageW"));
  if (imports.VirtualAddress == 0 || real_post_message == 0) return false;
  for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       module->Name != 0; ++module) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + module->Name), "user32.dll") != 0) continue;
    for (auto* thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
         thunk->u1.Function != 0; ++thunk) {
      if (thunk->u1.Function != real_post_message) continue;
      DWORD protection = 0;
      VirtualProtect(&thunk->u1.Function, sizeof thunk->u1.Function, PAGE_READWRITE, &protection);
      thunk->u1.Function = reinterpret_cast<ULONG_PTR>(&refusing_post_message);
      VirtualProtect(&thunk->u1.Function, sizeof thunk->u1.Function, protection, &protection);
      return true;
    }
  }
  return false;
}

using larkomir::host::win32::Win32EventLoop;

// The refused task runs at the loop's next message (here a timer's), in its turn.
void runs_at_the_next_message(Win32EventLoop& loop) {
  std::vector<std::string> ran;
  refusals_left = 1;
  loop.post([&ran] { ran.emplace_back("refused"); });
  expect(refusals_left == 0, "next message: the wake-up was not refused");
  loop.post_after(std::chrono::milliseconds{50}, [&ran, &loop] {
    ran.emplace_back("timer");
    loop.quit(0);
  });
  expect(loop.run() == 0, "next message: the loop did not end with the timer");
  expect(ran == std::vector<std::string>{"timer", "refused"},
         "next message: the refused task did not run after the timer's message");
}

// The next post wakes the loop again, for both tasks, in order.
void woken_by_the_next_post(Win32EventLoop& loop) {
  std::vector<std::string> ran;
  refusals_left = 1;
  loop.post([&ran] { ran.emplace_back("refused"); });
  loop.post([&ran, &loop] {
    ran.emplace_back("next");
    loop.quit(0);
  });
  expect(refusals_left == 0, "next post: the wake-up was not refused");
  expect(loop.run() == 0, "next post: the loop did not end");
  expect(ran == std::vector<std::string>{"refused", "next"},
         "next post: the tasks did not run, in order");
}

}  // namespace

int main() {
  expect(refuse_post_message_on_demand(), "PostMessageW not found in the import table");
  auto loop = Win32EventLoop::create(GetModuleHandleW(nullptr));
  expect(loop.has_value(), "the loop was not created");
  if (loop.has_value() && larkomir::test_report::failures().empty()) {
    runs_at_the_next_message(**loop);
    woken_by_the_next_post(**loop);
  }
  return larkomir::test_report::print();
}
