// The window host's platform on Windows: the event loop, top-level windows, monitors, DPI
// awareness, known folders, locale and process end.
#pragma once

#include "host/platform.h"
#include "host/web_data_folder.h"
#include "host/win32/file_system.h"
#include "host/win32/question_dialog.h"

namespace larkomir::host::win32 {

class Win32OperatingSystem final : public OperatingSystem {
 public:
  [[nodiscard]] DpiAwarenessFunctions dpi_awareness_functions() override;
  [[nodiscard]] std::expected<std::unique_ptr<EventLoop>, Error> create_event_loop() override;
  [[nodiscard]] MonitorInfo primary_monitor() override;
  [[nodiscard]] std::optional<Rect> overlapped_window_frame() override;
  [[nodiscard]] std::expected<std::unique_ptr<NativeWindow>, Error> create_window(
      WindowId id, const WindowSpec& spec, const std::optional<CenteredPlacement>& placement,
      WindowEventSink& events) override;
  [[nodiscard]] std::optional<Path> current_executable() override;
  void set_environment_variable(std::string_view name, const Path& value) override;
  [[nodiscard]] std::expected<Path, std::string> local_app_data() override;
  [[nodiscard]] std::optional<Path> program_files_x86() override;
  [[nodiscard]] FileSystem& file_system() override { return file_system_; }
  [[nodiscard]] std::uint16_t user_default_ui_language() override;
  [[nodiscard]] std::optional<std::string> locale_name(std::uint32_t lcid,
                                                       std::uint32_t flags) override;
  [[nodiscard]] QuestionAnswer ask(void* owner, const Question& question) override;
  void dismiss_question() override;
  [[nodiscard]] bool running_as_local_system() override;
  [[noreturn]] void exit_process(int exit_code) override;

 private:
  Win32FileSystem file_system_;
  // Holds the state of the open question between calls, so the limit of one question at a time
  // applies per instance of this class.
  QuestionDialog questions_;
};

}  // namespace larkomir::host::win32
