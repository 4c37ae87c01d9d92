// Loading the default window icon from the program's own icon group.
#pragma once

#include <expected>

#include "host/error.h"
#include "host/icon.h"

namespace larkomir::win32 {

// At the system's standard icon size (SM_CXICON × SM_CYICON, 32 where a metric is not positive):
// LoadImageW of group 32512 from this module, GetIconInfo, the colour bitmap read top-down at
// 32 bits per pixel with GetDIBits, the alpha taken from the mask when the colour bitmap has
// none, BGRA turned into RGBA. Everything that was loaded is released again. A monochrome icon is
// refused.
[[nodiscard]] std::expected<host::Icon, host::Error> load_default_window_icon();

}  // namespace larkomir::win32
