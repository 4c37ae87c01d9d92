#include "win32_startup_platform.h"

#include <windows.h>

#include "default_window_icon.h"
#include "host/win32/window_class.h"

namespace larkomir::win32 {
namespace {

const wchar_t* wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

HWND window_of(WindowRef window) {
  return static_cast<HWND>(window.handle);
}

std::optional<WindowRef> found(HWND window) {
  if (window == nullptr) return std::nullopt;
  return WindowRef{window};
}

}  // namespace

GuardResult Win32StartupPlatform::create_guard(const std::u16string& name) {
  // No security attributes, not owned. The handle is deliberately never waited on, released or
  // closed: the mutex exists for as long as this process does, and Windows closes it at the end.
  const HANDLE guard = CreateMutexW(nullptr, FALSE, wide(name));
  return GuardResult{.handle_is_null = guard == nullptr, .last_error = GetLastError()};
}

std::optional<WindowRef> Win32StartupPlatform::find_main_window(const std::u16string& title) {
  return found(FindWindowW(host::win32::main_window_class, wide(title)));
}

std::optional<WindowRef> Win32StartupPlatform::find_window(const std::u16string& title) {
  return found(FindWindowW(nullptr, wide(title)));
}

WindowRef Win32StartupPlatform::root_owner(WindowRef window) {
  HWND root = GetAncestor(window_of(window), GA_ROOTOWNER);
  return root != nullptr ? WindowRef{root} : window;
}

// Not GetLastActivePopup: it answers the owner itself for a dialog that was never activated, or
// whose owner was minimised since (Wine), and GW_ENABLEDPOPUP is not implemented everywhere.
std::optional<WindowRef> Win32StartupPlatform::owned_dialog(WindowRef window) {
  struct Search {
    HWND owner;
    HWND found = nullptr;
  } search{window_of(window)};
  // Top-level windows come in z-order, topmost first.
  EnumWindows(
      [](HWND candidate, LPARAM context) -> BOOL {
        auto& wanted = *reinterpret_cast<Search*>(context);
        if (GetWindow(candidate, GW_OWNER) != wanted.owner || !IsWindowVisible(candidate) ||
            !IsWindowEnabled(candidate)) {
          return TRUE;
        }
        wanted.found = candidate;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return found(search.found);
}

bool Win32StartupPlatform::is_iconic(WindowRef window) {
  return IsIconic(window_of(window)) != FALSE;
}

void Win32StartupPlatform::restore(WindowRef window) {
  ShowWindow(window_of(window), SW_RESTORE);
}

void Win32StartupPlatform::set_foreground(WindowRef window) {
  SetForegroundWindow(window_of(window));
}

config::IconLoader Win32StartupPlatform::icon_loader() {
  return load_default_window_icon;
}

void Win32StartupPlatform::show_error_message(void* owner, const std::u16string& text,
                                              const std::u16string& caption) {
  MessageBoxW(static_cast<HWND>(owner), wide(text), wide(caption), MB_ICONERROR);
}

void Win32StartupPlatform::write_standard_error(std::string_view text) {
  // A GUI program has a standard error stream only where its starter redirected one.
  const HANDLE stream = GetStdHandle(STD_ERROR_HANDLE);
  if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(stream, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace larkomir::win32
