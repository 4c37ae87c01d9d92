// Whether a file lies inside a folder, by Windows' path rules: letters compared without case
// (ASCII and Cyrillic, which the file system's own table folds alike), "\" and "/" alike, a
// leading "\\?\" ignored, and the folder ending on a component boundary of the file's path:
// "C:\Program Files (x86)" holds "C:\Program Files (x86)\Larkomir\Larkomir.exe", not
// "C:\Program Files (x86) old\Larkomir.exe". Both are UTF-8.
#pragma once

#include <string_view>

namespace larkomir::host {

[[nodiscard]] bool inside_folder(std::string_view file, std::string_view folder);

}  // namespace larkomir::host
