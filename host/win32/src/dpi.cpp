/*
 * Answers DPI questions with functions resolved by name at run time, falling back to older ones.
 * find() turns a module and a name into a typed pointer; monitor_dpi(), window_dpi() and
 * window_frame() each keep theirs in a local static, so the lookup happens once and a missing
 * function stays missing for the run. Both DPI queries end in system_dpi(), which itself ends in
 * default_dpi, so the result is nonzero and can be scaled by.
 */
#include "dpi.h"

#include <cstdint>

#include "win32_support/owners.h"

namespace larkomir::host::win32 {
namespace {

// The signatures as Microsoft documents them; the functions themselves come from GetProcAddress.
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using SetProcessDpiAwarenessContextFunction = BOOL(WINAPI*)(HANDLE);
using SetProcessDpiAwarenessFunction = HRESULT(WINAPI*)(int);
using SetProcessDPIAwareFunction = BOOL(WINAPI*)();

constexpr int effective_dpi = 0;  // MDT_EFFECTIVE_DPI

template <class Function>
Function find(HMODULE module, const char* name) {
  // A library that did not load counts as a missing function, so callers test one pointer only.
  if (module == nullptr) return nullptr;
  // Nothing checks the signature: Function must match the named export exactly.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

HMODULE user32() {
  // Takes no reference, so there is none to release; user32.dll is already loaded because the
  // program calls it directly.
  return GetModuleHandleW(L"user32.dll");
}

// shcore.dll is not among our imports; it is loaded from the system folder only, when asked for.
HMODULE shcore() {
  // Loaded once and not freed, so function pointers found in it stay valid.
  static const HMODULE module =
      LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module;
}

UINT system_dpi() {
  const win32_support::WindowDc screen(nullptr);
  const int dpi = screen.get() != nullptr ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
  return dpi > 0 ? static_cast<UINT>(dpi) : default_dpi;
}

}  // namespace

UINT monitor_dpi(HMONITOR monitor) {
  static const auto get_dpi = find<GetDpiForMonitorFunction>(shcore(), "GetDpiForMonitor");
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  // Windows reports the same DPI for both axes, so dpi_x alone is enough.
  if (get_dpi != nullptr && monitor != nullptr &&
      SUCCEEDED(get_dpi(monitor, effective_dpi, &dpi_x, &dpi_y)) && dpi_x > 0) {
    return dpi_x;
  }
  return system_dpi();
}

UINT window_dpi(HWND window) {
  static const auto get_dpi = find<GetDpiForWindowFunction>(user32(), "GetDpiForWindow");
  if (get_dpi != nullptr) {
    // GetDpiForWindow returns 0 for an invalid window, which leads to the fallback.
    if (const UINT dpi = get_dpi(window); dpi > 0) return dpi;
  }
  return system_dpi();
}

Rect window_frame(DWORD style, DWORD ex_style, UINT dpi) {
  static const auto adjust_for_dpi =
      find<AdjustWindowRectExForDpiFunction>(user32(), "AdjustWindowRectExForDpi");
  // Growing an empty rectangle at the origin leaves the frame's thickness in its edges: 8 pixels
  // at the sides and bottom and 31 at the top give {-8, -31, 8, 8}.
  RECT frame{};
  const BOOL adjusted = adjust_for_dpi != nullptr
                            ? adjust_for_dpi(&frame, style, FALSE, ex_style, dpi)
                            : AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  if (!adjusted) return {};
  return {frame.left, frame.top, frame.right, frame.bottom};
}

DpiAwarenessFunctions find_dpi_awareness_functions() {
  // A member is assigned only if its function was found; the others keep their defaults. The
  // lambdas hold the pointers by value, so they work after this returns.
  DpiAwarenessFunctions functions;
  if (const auto set_context =
          find<SetProcessDpiAwarenessContextFunction>(user32(), "SetProcessDpiAwarenessContext")) {
    functions.set_process_dpi_awareness_context = [set_context](std::intptr_t context) {
      // DPI_AWARENESS_CONTEXT values are small negative pseudo-handles.
      return set_context(reinterpret_cast<HANDLE>(context)) != FALSE;
    };
  }
  if (const auto set_awareness =
          find<SetProcessDpiAwarenessFunction>(shcore(), "SetProcessDpiAwareness")) {
    functions.set_process_dpi_awareness = [set_awareness](int awareness) {
      set_awareness(awareness);
    };
  }
  if (const auto set_aware = find<SetProcessDPIAwareFunction>(user32(), "SetProcessDPIAware")) {
    functions.set_process_dpi_aware = [set_aware] { set_aware(); };
  }
  return functions;
}

}  // namespace larkomir::host::win32
