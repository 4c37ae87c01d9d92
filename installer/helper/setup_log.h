// The setup's log: each run of the setup, its uninstaller and this helper appends what it did and
// why it ended to %TEMP%\Larkomir-Setup.log, so that a silent run's exit code can be explained.
#pragma once

#include <string_view>

namespace larkomir::installer::helper {

// Appends "<local time> [<process id>] <line>"; a log that cannot be written is passed over.
void append_to_log(std::string_view line);

}  // namespace larkomir::installer::helper
