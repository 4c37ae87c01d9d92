// The window class of the host's top-level windows: a second start finds the main window by it
// and its title, never one of our dialogs that shares the title.
#pragma once

namespace larkomir::host::win32 {

inline constexpr wchar_t main_window_class[] = L"LarkomirWindow";

}  // namespace larkomir::host::win32
