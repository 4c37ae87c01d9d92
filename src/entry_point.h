// The program's start: the single-instance guard, the configuration thread, the window host.
#pragma once

#include <expected>
#include <functional>

#include "config/builtin_config.h"
#include "host/config.h"
#include "host/error.h"
#include "startup_platform.h"

namespace larkomir {

inline constexpr int exit_ok = 0;
inline constexpr int exit_configuration_failed = 101;

// Runs the start and returns the exit code for the ends that are the program's own. Its states,
// each entered at most once, in this order or ending early:
//   checking the guard → second instance: ends with 0;
//                      → creating the configuration: ends with 101 when it fails (the notice
//                        already written to the standard error stream);
//   → starting the host → running: the host ends the process, this never returns;
//                       → reporting the failure: ends with 0.
// The Windows entry point ends the process with the returned code at once (ExitProcess).
[[nodiscard]] int run_program(StartupPlatform& platform);

// What the configuration thread runs.
using ConfigurationFactory =
    std::function<std::expected<host::Config, host::Error>(const config::IconLoader&)>;

// The same start with another way of making the configuration, so that its failure can be tried.
[[nodiscard]] int run_program(StartupPlatform& platform,
                              const ConfigurationFactory& create_configuration);

}  // namespace larkomir
