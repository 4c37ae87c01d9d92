// Where a centred window goes, and how big it is, in physical pixels. Pure arithmetic: the Win32
// layer gathers the inputs (MonitorFromPoint(0, 0, MONITOR_DEFAULTTOPRIMARY), its DPI,
// GetMonitorInfoW's rcWork, AdjustWindowRect) and creates the window with the result.
#pragma once

#include <optional>

#include "host/geometry.h"

namespace larkomir::host {

struct CenteringInput {
  LogicalSize inner_size;
  std::optional<LogicalSize> min_inner_size;
  std::optional<LogicalSize> max_inner_size;
  double scale_factor = 1.0;  // the monitor's DPI / 96
  // AdjustWindowRect on an empty rectangle with WS_OVERLAPPEDWINDOW and no menu; nullopt when
  // that call failed (then no frame is added).
  std::optional<Rect> frame;
  Rect work_area;  // the monitor's rcWork
};

struct CenteredPlacement {
  PhysicalSize client_size;  // the clamped inner size times the scale, rounded
  PhysicalSize outer_size;   // client size plus the frame's width and its top (no bottom border)
  PhysicalPoint position;    // outer top-left corner; negative offsets are kept
  LogicalPoint logical_position;  // position / scale, the window's requested position
  friend bool operator==(const CenteredPlacement&, const CenteredPlacement&) = default;
};

// Logical to physical pixels, rounding halves away from zero.
[[nodiscard]] PhysicalSize to_physical(LogicalSize size, double scale_factor) noexcept;

// `size` clamped to the minimum and maximum, each dimension on its own.
[[nodiscard]] LogicalSize clamp_inner_size(LogicalSize size, const std::optional<LogicalSize>& min,
                                           const std::optional<LogicalSize>& max) noexcept;

// The centring steps: clamp, scale and round; add the frame (width grows by right − left, height
// by −top); centre on the work area with truncating signed division; divide by the scale.
// Nothing shrinks the window to fit the work area.
[[nodiscard]] CenteredPlacement center_on_work_area(const CenteringInput& input) noexcept;

// The outer size of a window whose client area is `client`, given the whole frame that
// AdjustWindowRectEx(ForDpi) reports (all four borders). For WM_GETMINMAXINFO's ptMinTrackSize.
[[nodiscard]] PhysicalSize outer_size_for_client(PhysicalSize client, Rect frame) noexcept;

}  // namespace larkomir::host
