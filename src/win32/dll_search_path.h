// The process's DLL search, restricted before anything loads a DLL by name.
#pragma once

namespace larkomir::win32 {

// DLLs loaded by name come from the system folder only: not the current folder, PATH or the
// executable's folder, where a planted DLL could wait. SetDefaultDllDirectories is looked up, not
// imported, so the program still starts (and explains itself) on a Windows without it.
void restrict_dll_search_to_system_folder() noexcept;

}  // namespace larkomir::win32
