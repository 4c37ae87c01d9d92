#pragma once

#include <span>
#include <string_view>

namespace larkomir::test_helper {

// swap <folder> <prefix> <file name> <payload> <stop file>: plays a process of the same user that
// replaces a downloaded program before it runs. Until the stop file exists it looks for
// <folder>\<prefix>*\<file name> and tries to overwrite it with <payload>, and to rename it away
// and put <payload> in its place. Reports that it is ready, then, at the end, how often it found a
// file and how often a replacement succeeded.
int swap(std::span<const std::wstring_view> args);

}  // namespace larkomir::test_helper
