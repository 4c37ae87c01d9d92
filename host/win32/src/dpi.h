// DPI queries. The functions that give a monitor's or a window's own DPI are newer than the
// oldest Windows we run on, so they are looked up by name and replaced by the system DPI when
// they are missing.
#pragma once

#include <windows.h>

#include "host/dpi_awareness.h"
#include "host/geometry.h"

namespace larkomir::host::win32 {

inline constexpr UINT default_dpi = 96;

// shcore!GetDpiForMonitor with MDT_EFFECTIVE_DPI, else the screen's LOGPIXELSX.
[[nodiscard]] UINT monitor_dpi(HMONITOR monitor);
// user32!GetDpiForWindow, else the screen's LOGPIXELSX.
[[nodiscard]] UINT window_dpi(HWND window);
// The whole frame around a client area at `dpi`: user32!AdjustWindowRectExForDpi, else
// AdjustWindowRectEx. Left and top are negative.
[[nodiscard]] Rect window_frame(DWORD style, DWORD ex_style, UINT dpi);

// The three process DPI-awareness functions, looked up by name.
[[nodiscard]] DpiAwarenessFunctions find_dpi_awareness_functions();

}  // namespace larkomir::host::win32
