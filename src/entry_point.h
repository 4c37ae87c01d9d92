// The program's start: the single-instance guard, the configuration thread, the window host.
#pragma once

#include <cstdint>

#include "startup_platform.h"

namespace larkomir {

// The start's states, each entered at most once, in this order or ending early.
enum class StartState : std::uint8_t {
  checking_guard,
  second_instance,         // → ends with exit code 0
  creating_configuration,  // → ends with exit code 101 on failure
  starting_host,
  running,            // the host ends the process
  reporting_failure,  // → ends with exit code 0
};

inline constexpr int exit_ok = 0;
inline constexpr int exit_configuration_failed = 101;

// Runs the start and returns the exit code for the ends that are the program's own: 0 for a
// second instance and after the failure report, 101 when the configuration could not be created
// (its notice already written to the standard error stream). The Windows entry point ends the
// process with it at once (ExitProcess). While the host runs, this does not return: the host ends
// the process.
[[nodiscard]] int run_program(StartupPlatform& platform);

}  // namespace larkomir
