// larkomir-window-icons-probe.exe: creates a window through the host's Win32 layer, with an icon
// and without, and reports the icons that each window answers to WM_GETICON. Wine answers that
// message only inside the window's own process, so the check runs here and prints one JSON
// object.

#include <windows.h>

#include <string>

#include "host/win32/operating_system.h"

namespace {

class IgnoredEvents final : public larkomir::host::WindowEventSink {
 public:
  void close_requested(larkomir::host::WindowId) override {}
  void destroyed(larkomir::host::WindowId) override {}
  void session_ending() override {}
};

std::string icons_of(larkomir::host::win32::Win32OperatingSystem& windows,
                     larkomir::host::WindowId id, std::optional<larkomir::host::Icon> icon) {
  IgnoredEvents events;
  larkomir::host::WindowSpec spec;
  spec.title = "icons probe " + std::to_string(id);
  spec.icon = std::move(icon);
  auto window = windows.create_window(id, spec, std::nullopt, events);
  if (!window) return "\"error\"";
  const auto handle = static_cast<HWND>((*window)->native_handle());
  const bool small = SendMessageW(handle, WM_GETICON, ICON_SMALL, 0) != 0;
  const bool big = SendMessageW(handle, WM_GETICON, ICON_BIG, 0) != 0;
  return std::string("{\"small\":") + (small ? "true" : "false") +
         ",\"big\":" + (big ? "true" : "false") + "}";
}

}  // namespace

int wmain() {
  larkomir::host::win32::Win32OperatingSystem windows;
  auto loop = windows.create_event_loop();
  if (!loop) return 1;
  // A 2 × 2 icon: opaque red, green, blue, and one transparent pixel.
  larkomir::host::Icon icon{{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0}, 2, 2};
  const std::string line = "{\"with_icon\":" + icons_of(windows, 1, icon) +
                           ",\"without_icon\":" + icons_of(windows, 2, std::nullopt) + "}\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  return 0;
}
