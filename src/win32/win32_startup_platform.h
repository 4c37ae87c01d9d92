// The entry point's Windows calls.
#pragma once

#include "host/platform.h"
#include "startup_platform.h"
#include "win32_thread_runner.h"

namespace larkomir::win32 {

// Puts the entry point's calls on the Windows API and hands out what the window host needs. The
// system and engine are borrowed, while the thread runner is a member, so a reference from
// thread_runner() is valid only as long as this object.
class Win32StartupPlatform final : public StartupPlatform {
 public:
  // The window host will run on `windows` and `engine`, which must outlive this object.
  Win32StartupPlatform(host::OperatingSystem& windows, host::WebEngine& engine) noexcept
      : windows_(windows), engine_(engine) {}

  [[nodiscard]] GuardResult create_guard(const std::u16string& name) override;
  [[nodiscard]] std::optional<WindowRef> find_main_window(const std::u16string& title) override;
  [[nodiscard]] std::optional<WindowRef> find_window(const std::u16string& title) override;
  // When GetAncestor gives null, the window passed in comes back, so the caller still has a handle
  // to restore or raise.
  [[nodiscard]] WindowRef root_owner(WindowRef window) override;
  [[nodiscard]] std::optional<WindowRef> owned_dialog(WindowRef window) override;
  [[nodiscard]] bool is_iconic(WindowRef window) override;
  void restore(WindowRef window) override;
  void set_foreground(WindowRef window) override;
  [[nodiscard]] ThreadRunner& thread_runner() override { return thread_runner_; }
  // Returns the loading function itself; no icon is loaded until the caller runs it.
  [[nodiscard]] config::IconLoader icon_loader() override;
  [[nodiscard]] host::Platform host_platform() override { return {windows_, engine_}; }
  void show_error_message(void* owner, const std::u16string& text,
                          const std::u16string& caption) override;
  void write_standard_error(std::string_view text) override;

 private:
  host::OperatingSystem& windows_;
  host::WebEngine& engine_;
  Win32ThreadRunner thread_runner_;
};

}  // namespace larkomir::win32
