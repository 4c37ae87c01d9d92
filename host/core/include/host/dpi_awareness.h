// Making the process DPI-aware, once, before any window exists. The Win32 layer looks each function
// up by name (GetProcAddress) and leaves the member empty when it is missing.
#pragma once

#include <cstdint>
#include <functional>

namespace larkomir::host {

inline constexpr std::intptr_t dpi_awareness_context_per_monitor_aware = -3;
inline constexpr std::intptr_t dpi_awareness_context_per_monitor_aware_v2 = -4;
inline constexpr int process_per_monitor_dpi_aware = 2;  // PROCESS_PER_MONITOR_DPI_AWARE

struct DpiAwarenessFunctions {
  // user32!SetProcessDpiAwarenessContext; returns whether the call succeeded.
  std::function<bool(std::intptr_t context)> set_process_dpi_awareness_context;
  // shcore!SetProcessDpiAwareness; its result is not used.
  std::function<void(int awareness)> set_process_dpi_awareness;
  // user32!SetProcessDPIAware; its result is not used.
  std::function<void()> set_process_dpi_aware;
};

// The newest function that exists wins: per-monitor V2, falling back to per-monitor V1 if V2 is
// refused; else shcore's per-monitor awareness; else the system-aware call.
void make_process_dpi_aware(const DpiAwarenessFunctions& functions);

}  // namespace larkomir::host
