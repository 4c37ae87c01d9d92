// Where the engine saves a download, as Chromium names it: the suggested name in the download
// folder, or, when a file of that name is there or another download of this process is about to
// write it, the name with " (1)", " (2)" … before its extension (a double extension such as
// ".tar.gz" kept whole), as a browser's downloads never overwrite one another.
#pragma once

#include <string>

namespace larkomir::webview2::runtime_double {

// A path in `folder` that no file and no reserved download holds, reserved until released.
[[nodiscard]] std::wstring reserve_download_path(const std::wstring& folder,
                                                 const std::wstring& suggested_name);
void release_download_path(const std::wstring& path);

}  // namespace larkomir::webview2::runtime_double
