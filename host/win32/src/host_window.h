// A top-level window of the host: its frame, background, minimum and maximum size, icons, and
// the reports of closing, destruction and the end of the Windows session.
#pragma once

#include <windows.h>

#include <expected>
#include <memory>
#include <optional>

#include "host/centering.h"
#include "host/error.h"
#include "host/platform.h"
#include "host/win32/window_class.h"
#include "win32_support/owners.h"

namespace larkomir::host::win32 {

using win32_support::UniqueBrush;
using win32_support::UniqueFont;
using win32_support::UniqueIcon;

class HostWindow final : public NativeWindow {
 public:
  // Registers the class of the host's windows: no class icon (the window sets its own small
  // icon), the arrow cursor, no class brush (WM_ERASEBKGND paints the background colour).
  [[nodiscard]] static bool register_class(HINSTANCE instance);
  [[nodiscard]] static std::expected<std::unique_ptr<HostWindow>, Error> create(
      HINSTANCE instance, WindowId id, const WindowSpec& spec,
      const std::optional<CenteredPlacement>& placement, WindowEventSink& events);
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  // Destroys the window if it still exists, without reporting it: whoever drops the window
  // already knows.
  ~HostWindow() override;

  [[nodiscard]] void* native_handle() const noexcept override { return window_; }
  void destroy() override;
  void open_window_menu() override;
  // A static control over the whole client area, the line centred in it on the background colour
  // (a screen reader reads it as the window's text); created the first time it is needed.
  void show_status_line(std::string_view line) override;

 private:
  HostWindow(WindowId id, const WindowSpec& spec, WindowEventSink& events);
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void keep_size_limits(MINMAXINFO& limits) const;
  void set_icons(const WindowSpec& spec);
  // The status line's font, the message font at the window's DPI.
  void set_status_font();

  WindowId id_;
  HWND window_ = nullptr;
  WindowEventSink* events_;
  std::optional<LogicalSize> min_inner_size_;
  std::optional<LogicalSize> max_inner_size_;
  UniqueBrush background_;
  COLORREF background_colour_ = RGB(255, 255, 255);
  HWND status_ = nullptr;            // a child: destroyed with the window
  UniqueFont status_font_;           // must outlive the control that shows it
  UniqueIcon small_icon_;            // must outlive the window that shows it
  PhysicalSize initial_outer_size_;  // the size the window was created with
};

}  // namespace larkomir::host::win32
