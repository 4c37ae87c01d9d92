// Closing a running Ларкомир politely before its files are replaced or removed.
#pragma once

#include <chrono>

namespace larkomir::installer::helper {

// Whether an instance runs: its single-instance guard (a named mutex) exists.
[[nodiscard]] bool program_running();

// Posts WM_CLOSE to every main window of the program and waits until no instance runs, at most
// `limit`. True when none runs any more.
[[nodiscard]] bool close_program(std::chrono::milliseconds limit);

}  // namespace larkomir::installer::helper
