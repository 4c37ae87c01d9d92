// The file paths carried by a drag-and-drop data object.
#pragma once

#include <objidl.h>

#include <vector>

#include "host/path.h"

namespace larkomir::webview2::engine {

// The file-system paths of the dragged items: from the shell item array when the data object
// offers one (CFSTR_SHELLIDLIST, read with SHCreateShellItemArrayFromDataObject; items without a
// file-system path are left out), otherwise from CF_HDROP with DragQueryFileW. Empty for text,
// links and anything else without files, and for a null data object.
[[nodiscard]] std::vector<host::Path> dropped_file_paths(IDataObject* data);

}  // namespace larkomir::webview2::engine
