// A window icon from the host's RGBA pixels.
#pragma once

#include "host/icon.h"
#include "win32_support/owners.h"

namespace larkomir::host::win32 {

using win32_support::UniqueIcon;

// CreateIcon with one plane of 32-bit BGRA colour, the alpha channel carrying the transparency,
// and an AND mask that is set where a pixel is fully transparent. Null when the pixels do not
// match the size or Windows refuses.
[[nodiscard]] UniqueIcon create_window_icon(const Icon& icon);

}  // namespace larkomir::host::win32
