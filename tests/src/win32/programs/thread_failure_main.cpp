// Larkomir-thread-failure.exe: the program with one difference, a configuration thread whose
// stack reservation no process can have, so that CreateThread fails the way it does when Windows
// cannot give the thread its stack.

#include <windows.h>

#include <cstdint>
#include <limits>

#include "entry_point.h"
#include "host/win32/operating_system.h"
#include "webview2/engine/web_engine.h"
#include "win32_startup_platform.h"
#include "win32_thread_runner.h"

namespace {

class ImpossibleStack final : public larkomir::ThreadRunner {
 public:
  [[nodiscard]] std::expected<void, std::string> run_and_wait(const larkomir::ThreadSpec& spec,
                                                              std::function<void()> body) override {
    larkomir::ThreadSpec impossible = spec;
    impossible.stack_reservation = std::numeric_limits<std::size_t>::max() / 2;
    return real_.run_and_wait(impossible, std::move(body));
  }

 private:
  larkomir::win32::Win32ThreadRunner real_;
};

class ImpossibleStackPlatform final : public larkomir::StartupPlatform {
 public:
  explicit ImpossibleStackPlatform(larkomir::StartupPlatform& real) : real_(real) {}

  [[nodiscard]] larkomir::ThreadRunner& thread_runner() override { return runner_; }

  [[nodiscard]] larkomir::GuardResult create_guard(const std::u16string& name) override {
    return real_.create_guard(name);
  }
  [[nodiscard]] std::optional<larkomir::WindowRef> find_main_window(
      const std::u16string& title) override {
    return real_.find_main_window(title);
  }
  [[nodiscard]] std::optional<larkomir::WindowRef> find_window(
      const std::u16string& title) override {
    return real_.find_window(title);
  }
  [[nodiscard]] larkomir::WindowRef root_owner(larkomir::WindowRef window) override {
    return real_.root_owner(window);
  }
  [[nodiscard]] std::optional<larkomir::WindowRef> owned_dialog(
      larkomir::WindowRef window) override {
    return real_.owned_dialog(window);
  }
  [[nodiscard]] bool is_iconic(larkomir::WindowRef window) override {
    return real_.is_iconic(window);
  }
  void restore(larkomir::WindowRef window) override { real_.restore(window); }
  void set_foreground(larkomir::WindowRef window) override { real_.set_foreground(window); }
  [[nodiscard]] larkomir::config::IconLoader icon_loader() override { return real_.icon_loader(); }
  [[nodiscard]] larkomir::host::Platform host_platform() override { return real_.host_platform(); }
  void show_error_message(void* owner, const std::u16string& text,
                          const std::u16string& caption) override {
    real_.show_error_message(owner, text, caption);
  }
  void write_standard_error(std::string_view text) override { real_.write_standard_error(text); }

 private:
  larkomir::StartupPlatform& real_;
  ImpossibleStack runner_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  larkomir::host::win32::Win32OperatingSystem windows;
  const auto engine = larkomir::webview2::engine::make_web_engine();
  larkomir::win32::Win32StartupPlatform real_platform(windows, *engine);
  ImpossibleStackPlatform platform(real_platform);
  ExitProcess(static_cast<UINT>(larkomir::run_program(platform)));
}
