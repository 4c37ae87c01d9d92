// The Windows calls that the entry point makes, as one seam: src/win32 implements it with the
// Windows API, the tests with a fake. Texts arrive as UTF-16; pass c_str(), reinterpreted as
// const wchar_t*: the code units and one terminating NUL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/builtin_config.h"
#include "host/platform.h"
#include "thread_runner.h"

namespace larkomir {

inline constexpr std::uint32_t error_already_exists = 183;  // ERROR_ALREADY_EXISTS

// What CreateMutexW left behind.
struct GuardResult {
  bool handle_is_null = true;
  std::uint32_t last_error = 0;  // GetLastError right after the call
};

// A top-level window of any process (an HWND).
struct WindowRef {
  void* handle = nullptr;
};

class StartupPlatform {
 public:
  virtual ~StartupPlatform() = default;

  // CreateMutexW(nullptr, FALSE, name), then GetLastError. The handle is never waited on,
  // released or closed: it stays open until the process ends.
  [[nodiscard]] virtual GuardResult create_guard(const std::u16string& name) = 0;
  // FindWindowW(the host's main window class, title): the main window, never a dialog of ours
  // that shares its title.
  [[nodiscard]] virtual std::optional<WindowRef> find_main_window(const std::u16string& title) = 0;
  // FindWindowW(nullptr, title): any top-level window with that title, a dialog included.
  [[nodiscard]] virtual std::optional<WindowRef> find_window(const std::u16string& title) = 0;
  // GetAncestor(window, GA_ROOTOWNER): the window at the root of its chain of owners (itself
  // when it has no owner).
  [[nodiscard]] virtual WindowRef root_owner(WindowRef window) = 0;
  // The topmost visible, enabled window that `window` owns (an open dialog of ours, which
  // disables its owner): EnumWindows in z-order, GW_OWNER. None when it owns none.
  [[nodiscard]] virtual std::optional<WindowRef> owned_dialog(WindowRef window) = 0;
  [[nodiscard]] virtual bool is_iconic(WindowRef window) = 0;  // IsIconic
  virtual void restore(WindowRef window) = 0;                  // ShowWindow(window, SW_RESTORE)
  virtual void set_foreground(WindowRef window) = 0;           // SetForegroundWindow

  // Where the configuration thread comes from.
  [[nodiscard]] virtual ThreadRunner& thread_runner() = 0;
  // Loads the default window icon; called on the configuration thread.
  [[nodiscard]] virtual config::IconLoader icon_loader() = 0;

  // The platform the window host runs on.
  [[nodiscard]] virtual host::Platform host_platform() = 0;

  // MessageBoxW(owner, text, caption, MB_ICONERROR); its result ignored. `owner` (an HWND, may be
  // null) is disabled while the box is open, and the box stays in front of it.
  virtual void show_error_message(void* owner, const std::u16string& text,
                                  const std::u16string& caption) = 0;
  // Writes to the standard error stream (seen only where it has been redirected).
  virtual void write_standard_error(std::string_view text) = 0;
};

}  // namespace larkomir
