// Larkomir-start-failure.exe: the program with one difference, a window system that refuses to
// create the event loop, so that the host's start fails the way it does when Windows refuses it
// and the start-up failure report appears. Nothing the shipped program reads can cause this.

#include <windows.h>

#include "entry_point.h"
#include "host/win32/operating_system.h"
#include "webview2/engine/web_engine.h"
#include "win32_startup_platform.h"

namespace {

class RefusingEventLoop final : public larkomir::host::OperatingSystem {
 public:
  explicit RefusingEventLoop(larkomir::host::OperatingSystem& real) : real_(real) {}

  [[nodiscard]] std::expected<std::unique_ptr<larkomir::host::EventLoop>, larkomir::host::Error>
  create_event_loop() override {
    return std::unexpected(larkomir::host::Error(larkomir::host::ErrorKind::runtime,
                                                 "the event loop is refused by this test build"));
  }

  [[nodiscard]] larkomir::host::DpiAwarenessFunctions dpi_awareness_functions() override {
    return real_.dpi_awareness_functions();
  }
  [[nodiscard]] larkomir::host::MonitorInfo primary_monitor() override {
    return real_.primary_monitor();
  }
  [[nodiscard]] std::optional<larkomir::host::Rect> overlapped_window_frame() override {
    return real_.overlapped_window_frame();
  }
  [[nodiscard]] std::expected<std::unique_ptr<larkomir::host::NativeWindow>, larkomir::host::Error>
  create_window(larkomir::host::WindowId id, const larkomir::host::WindowSpec& spec,
                const std::optional<larkomir::host::CenteredPlacement>& placement,
                larkomir::host::WindowEventSink& events) override {
    return real_.create_window(id, spec, placement, events);
  }
  [[nodiscard]] std::optional<larkomir::host::Path> current_executable() override {
    return real_.current_executable();
  }
  void set_environment_variable(std::string_view name, const larkomir::host::Path& value) override {
    real_.set_environment_variable(name, value);
  }
  [[nodiscard]] std::expected<larkomir::host::Path, std::string> local_app_data() override {
    return real_.local_app_data();
  }
  [[nodiscard]] std::optional<larkomir::host::Path> program_files_x86() override {
    return real_.program_files_x86();
  }
  [[nodiscard]] larkomir::host::FileSystem& file_system() override { return real_.file_system(); }
  [[nodiscard]] std::uint16_t user_default_ui_language() override {
    return real_.user_default_ui_language();
  }
  [[nodiscard]] std::optional<std::string> locale_name(std::uint32_t lcid,
                                                       std::uint32_t flags) override {
    return real_.locale_name(lcid, flags);
  }
  [[nodiscard]] larkomir::host::QuestionAnswer ask(
      void* owner, const larkomir::host::Question& question) override {
    return real_.ask(owner, question);
  }
  void dismiss_question() override { real_.dismiss_question(); }
  [[nodiscard]] bool running_as_local_system() override { return real_.running_as_local_system(); }
  void exit_process(int exit_code) override { real_.exit_process(exit_code); }

 private:
  larkomir::host::OperatingSystem& real_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  larkomir::host::win32::Win32OperatingSystem real_windows;
  RefusingEventLoop windows(real_windows);
  const auto engine = larkomir::webview2::engine::make_web_engine();
  larkomir::win32::Win32StartupPlatform platform(windows, *engine);
  ExitProcess(static_cast<UINT>(larkomir::run_program(platform)));
}
