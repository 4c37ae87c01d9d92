// Larkomir.exe with the WebView2 web view layer as its web engine, composed as the shipped program
// will be, for the end-to-end Wine tests through the runtime double (or without any runtime).
#include <windows.h>

#include "entry_point.h"
#include "host/win32/window_system.h"
#include "webview2/engine/web_engine.h"
#include "win32_startup_platform.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  host::win32::Win32WindowSystem windows;
  const auto engine = larkomir::webview2::make_web_engine();
  larkomir::win32::Win32StartupPlatform platform(windows, *engine);
  ExitProcess(static_cast<UINT>(larkomir::run_program(platform)));
}
