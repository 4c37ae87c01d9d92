// The start-up hook: creates the program's one window, which shows the service.
#pragma once

#include <expected>

#include "host/app.h"
#include "host/error.h"
#include "host/geometry.h"

namespace larkomir {

inline constexpr char main_window_label[] = "main";
inline constexpr double main_window_width = 1360.0;
inline constexpr double main_window_height = 860.0;
inline constexpr double main_window_min_width = 500.0;
inline constexpr double main_window_min_height = 380.0;
inline constexpr host::Color main_window_background{243, 245, 248, 255};  // #F3F5F8

// Parses the start address, builds the main window with its title, sizes, centring, background,
// zoom hot keys, navigation predicate and new-window hook, and releases the returned handle.
// Errors (an address that does not parse, a failed build) come back unchanged.
[[nodiscard]] std::expected<void, host::Error> create_main_window(host::App& app);

}  // namespace larkomir
