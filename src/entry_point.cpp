#include "entry_point.h"

#include <string>

#include "config/builtin_config.h"
#include "failure_report.h"
#include "host/start.h"
#include "main_window_setup.h"
#include "single_instance.h"
#include "thread_runner.h"

namespace larkomir {

int run_program(StartupPlatform& platform) {
  return run_program(platform, config::create_builtin_configuration);
}

int run_program(StartupPlatform& platform, const ConfigurationFactory& create_configuration) {
  // Checking the guard.
  if (decide_instance_role(platform.create_guard(guard_name())) == InstanceRole::second) {
    // Second instance: nothing else is created.
    bring_first_instance_forward(platform);
    return exit_ok;
  }

  // Creating the configuration. The builder and its hook come first; then the configuration is
  // made on a thread with a large stack while this thread only waits.
  // An engine the host cannot recover while running ends like a failed start, with the report.
  auto builder = host::Builder{}
                     .setup(create_main_window)
                     .engine_failure_report([&platform](const host::Error& error, void* owner) {
                       report_startup_failure(platform, error, owner);
                     });
  const auto load_icon = platform.icon_loader();
  auto created = run_on_thread(platform.thread_runner(), configuration_thread,
                               [&] { return create_configuration(load_icon); });
  if (!created) {
    platform.write_standard_error("unable to create thread with 8MiB stack: " + created.error() +
                                  "\n");
    return exit_configuration_failed;
  }
  if (!*created) {
    platform.write_standard_error(
        "failed to create the built-in configuration: " + created->error().describe() + "\n");
    return exit_configuration_failed;
  }

  // Starting the host; running, if it starts: then the host ends the process.
  auto error = host::start(std::move(builder), std::move(**created), platform.host_platform());

  // Reporting the failure.
  report_startup_failure(platform, std::move(error));
  return exit_ok;
}

}  // namespace larkomir
