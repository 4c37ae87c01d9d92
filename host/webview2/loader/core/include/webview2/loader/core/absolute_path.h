// Whether a Windows path names its place by itself: a drive letter and a separator ("C:\x"), or
// two separators (a UNC path "\\server\share", or "\\?\C:\x"). "C:x", "\x" and "x" depend on the
// current drive or folder.
#pragma once

#include <string_view>

namespace larkomir::webview2::loader {

[[nodiscard]] bool is_absolute_path(std::wstring_view path);

}  // namespace larkomir::webview2::loader
