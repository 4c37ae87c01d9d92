#pragma once

#include <span>
#include <string_view>

namespace larkomir::test_helper {

// hold <mutex|event|file|window> <name> <stop file>: creates a named mutex or event, opens a
// file as a scanner does (shared for reading only), or creates a visible
// top-level window with that title that takes the foreground, reports that it is ready, and
// keeps it until the stop file exists.
int hold(std::span<const std::wstring_view> args);

}  // namespace larkomir::test_helper
