/*
 * Formats the calling thread's last error, read first because building strings may overwrite it.
 */
#include "last_error_text.h"

#include <windows.h>

namespace larkomir::installer::helper {

std::string last_error_text(std::string_view what) {
  const DWORD error = GetLastError();
  return std::string(what) + " failed: error " + std::to_string(error);
}

}  // namespace larkomir::installer::helper
