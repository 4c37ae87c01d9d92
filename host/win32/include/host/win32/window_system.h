// The window host's platform on Windows: the event loop, top-level windows, monitors, DPI
// awareness, known folders, locale and process end.
#pragma once

#include "host/platform.h"
#include "host/web_data_folder.h"

namespace host::win32 {

// Implements WindowSystem for Windows, with the file system as its only member. Operations that
// can fail return std::expected, and callers must check it before using the value.
class Win32WindowSystem final : public WindowSystem {
 public:
  [[nodiscard]] DpiAwarenessFunctions dpi_awareness_functions() override;
  [[nodiscard]] std::expected<std::unique_ptr<EventLoop>, Error> create_event_loop() override;
  [[nodiscard]] MonitorInfo primary_monitor() override;
  [[nodiscard]] std::optional<Rect> overlapped_window_frame() override;
  // On success the unique_ptr makes the caller the window's owner. A placement of nullopt means
  // that no centred position was requested.
  [[nodiscard]] std::expected<std::unique_ptr<NativeWindow>, Error> create_window(
      WindowId id, const WindowSpec& spec, const std::optional<CenteredPlacement>& placement,
      WindowEventSink& events) override;
  [[nodiscard]] std::optional<std::filesystem::path> current_executable() override;
  void set_environment_variable(std::string_view name, const std::filesystem::path& value) override;
  [[nodiscard]] std::expected<std::filesystem::path, std::string> local_app_data() override;
  // The reference points into this object and is valid only as long as the object lives.
  [[nodiscard]] FileSystem& file_system() override { return file_system_; }
  [[nodiscard]] std::uint16_t user_default_ui_language() override;
  [[nodiscard]] std::optional<std::string> locale_name(std::uint32_t lcid,
                                                       std::uint32_t flags) override;
  // An implementation must end the process on every path, since returning from a noreturn function
  // is undefined behaviour.
  [[noreturn]] void exit_process(int exit_code) override;

 private:
  NativeFileSystem file_system_;
};

}  // namespace host::win32
