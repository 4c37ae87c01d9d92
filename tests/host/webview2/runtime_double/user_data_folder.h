// The user data folder as a crashed browser process leaves it: held (controller creation fails
// with ERROR_BUSY) until the old process group is gone.
#pragma once

namespace larkomir::webview2::runtime_double {

// The folder stays held for this long from now.
void hold_user_data_folder(unsigned long milliseconds);
[[nodiscard]] bool user_data_folder_held();

}  // namespace larkomir::webview2::runtime_double
