/*
 * Runs a body on a new Win32 thread and holds the caller until that thread ends. The start data
 * lies on the caller's stack and the thread gets only a pointer to it, so the wait is what keeps
 * that data alive. An error comes back only when the thread cannot be created; the thread's exit
 * code is not read.
 */
#include "win32_thread_runner.h"

#include <windows.h>

#include "host/utf16.h"
#include "host/win32/system_error.h"
#include "win32_support/boundary.h"
#include "win32_support/owners.h"

namespace larkomir::win32 {
namespace {

// Windows 10 1607 and later; the signature as Microsoft documents it.
using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);

struct ThreadStart {
  std::u16string name;
  std::function<void()>* body;
};

DWORD WINAPI thread_main(void* parameter) {
  auto* start = static_cast<ThreadStart*>(parameter);
  const auto set_description =
      reinterpret_cast<SetThreadDescriptionFunction>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  // Null where kernel32.dll does not export the function; the body then runs in an unnamed thread.
  if (set_description != nullptr) {
    set_description(GetCurrentThread(), reinterpret_cast<const wchar_t*>(start->name.c_str()));
  }
  // The caller sees a body that threw as one that left no result.
  larkomir::win32_support::task_boundary("configuration thread", *start->body);
  return 0;
}

}  // namespace

std::expected<void, std::string> Win32ThreadRunner::run_and_wait(const ThreadSpec& spec,
                                                                 std::function<void()> body) {
  ThreadStart start{host::to_utf16(spec.name), &body};
  const win32_support::UniqueHandle thread(
      CreateThread(nullptr, spec.stack_reservation, thread_main, &start,
                   STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (thread == nullptr) return std::unexpected(host::win32::describe_system_error(GetLastError()));
  // Without this wait, start and body would be destroyed while the thread still reads them.
  WaitForSingleObject(thread.get(), INFINITE);
  return {};
}

}  // namespace larkomir::win32
