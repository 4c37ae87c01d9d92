// The system's own description of a Win32 error code, for error values and notices.
#pragma once

#include <cstdint>
#include <string>

namespace larkomir::host::win32 {

// FormatMessageW's text for `code` as UTF-8, without the trailing line break; "error <code>"
// when the system has no text for it.
[[nodiscard]] std::string describe_system_error(std::uint32_t code);

}  // namespace larkomir::host::win32
