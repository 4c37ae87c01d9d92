// The manifest binds comctl32.dll to version 6, the only version that has TaskDialogIndirect;
// the window host's notice for a missing WebView2 Runtime is such a task dialog. Importing the
// function here keeps it in the executable's import table from the start, so a loader that only
// finds an older comctl32 refuses to start the program instead of failing later.

// commctrl.h needs windows.h before it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

namespace {

[[gnu::used]] auto* const kTaskDialogIndirect = &TaskDialogIndirect;

}  // namespace
