#include "close_program.h"

#include <array>
#include <string>

#include "config/identity.h"
#include "win32_support/owners.h"
#include "win32_support/wide_text.h"

namespace larkomir::installer::helper {
namespace {

// The main window's class, as the window host registers it.
constexpr wchar_t main_window_class[] = L"LarkomirWindow";

std::wstring guard_name() {
  return L"Local\\" + larkomir::win32_support::to_wide(config::app_identifier);
}

BOOL CALLBACK post_close(HWND window, LPARAM) {
  std::array<wchar_t, 64> class_name{};
  if (GetClassNameW(window, class_name.data(), static_cast<int>(class_name.size())) > 0 &&
      std::wstring_view(class_name.data()) == main_window_class) {
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  return TRUE;
}

}  // namespace

bool program_running() {
  const larkomir::win32_support::UniqueHandle guard(
      OpenMutexW(SYNCHRONIZE, FALSE, guard_name().c_str()));
  // Only "no such object" means that none runs; a guard we may not open is still there.
  return static_cast<bool>(guard) || GetLastError() != ERROR_FILE_NOT_FOUND;
}

bool close_program(std::chrono::milliseconds limit) {
  if (!program_running()) return true;
  EnumWindows(post_close, 0);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (program_running()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Sleep(100);
  }
  return true;
}

}  // namespace larkomir::installer::helper
