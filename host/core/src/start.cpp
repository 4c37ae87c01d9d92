#include "host/start.h"

#include <cstdlib>

#include "host/browser_executable_folder.h"
#include "host/dpi_awareness.h"
#include "runtime.h"

namespace larkomir::host {

Builder Builder::setup(StartupHook hook) && {
  setup_ = std::move(hook);
  return std::move(*this);
}

Builder Builder::engine_failure_report(EngineFailureReport report) && {
  engine_failure_report_ = std::move(report);
  return std::move(*this);
}

Error start(Builder builder, Config config, Platform platform) {
  const auto& mode = config.packaging.web_view_install_mode;
  std::optional<Path> fixed_folder;
  if (std::holds_alternative<FixedRuntime>(mode)) {
    fixed_folder = browser_executable_folder(mode, platform.windows.current_executable());
    if (fixed_folder) {
      platform.windows.set_environment_variable(browser_executable_folder_variable, *fixed_folder);
    }
  }

  // Before any window exists; the configuration (and its icon) was made DPI-unaware before this.
  make_process_dpi_aware(platform.windows.dpi_awareness_functions());
  auto loop = platform.windows.create_event_loop();
  if (!loop) return loop.error();
  // A missing runtime does not stop the start: the first web view reports it.
  // The fixed folder is also looked in, and handed to environment creation, directly: an elevated
  // process's loader ignores the variable (a process without elevation could have set it).
  const bool runtime_found = platform.engine.find_runtime(fixed_folder);

  Runtime runtime(std::move(config), platform, std::move(*loop),
                  {.found = runtime_found, .fixed_folder = std::move(fixed_folder)},
                  std::move(builder.engine_failure_report_));
  const int exit_code = runtime.run(std::move(builder.setup_));
  // The loop has ended: the host's state goes, web views before their windows.
  runtime.release_windows();
  platform.windows.exit_process(exit_code);
  std::abort();  // exit_process does not return
}

}  // namespace larkomir::host
