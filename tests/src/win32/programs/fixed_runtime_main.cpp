// Larkomir-fixed-runtime.exe: the program with one difference, a built-in configuration whose
// web-engine installation mode is a fixed runtime folder, "fixed-runtime" beside the executable
// (where the build puts the runtime double), as a build that carries its own runtime would have.

#include <windows.h>

#include "config/builtin_config.h"
#include "entry_point.h"
#include "host/win32/operating_system.h"
#include "webview2/engine/web_engine.h"
#include "win32_startup_platform.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  larkomir::host::win32::Win32OperatingSystem windows;
  const auto engine = larkomir::webview2::engine::make_web_engine();
  larkomir::win32::Win32StartupPlatform platform(windows, *engine);
  ExitProcess(static_cast<UINT>(
      larkomir::run_program(platform, [](const larkomir::config::IconLoader& load_icon) {
        auto configuration = larkomir::config::create_builtin_configuration(load_icon);
        if (configuration) {
          configuration->packaging.web_view_install_mode =
              larkomir::host::FixedRuntime{larkomir::host::Path::from_utf8("fixed-runtime")};
        }
        return configuration;
      })));
}
