// The Windows entry point of Larkomir.exe. It reads no command line and no environment
// variable: everything the program needs is compiled in. The web engine is WebView2, found
// through our loader; without a runtime it shows the missing-runtime notice.

#include <windows.h>

#include "dll_search_path.h"
#include "entry_point.h"
#include "host/win32/operating_system.h"
#include "webview2/engine/web_engine.h"
#include "win32_startup_platform.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  larkomir::win32::restrict_dll_search_to_system_folder();
  larkomir::host::win32::Win32OperatingSystem windows;
  const auto engine = larkomir::webview2::engine::make_web_engine();
  larkomir::win32::Win32StartupPlatform platform(windows, *engine);
  // While the host runs, run_program does not return: the host ends the process itself.
  ExitProcess(static_cast<UINT>(larkomir::run_program(platform)));
}
