/*
 * Looks up the restricting function at run time and returns silently when it is absent, leaving
 * the search order unchanged.
 */
#include "dll_search_path.h"

#include <windows.h>

namespace larkomir::win32 {

void restrict_dll_search_to_system_folder() noexcept {
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  // kernel32 is in every process: looking it up loads nothing.
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  if (kernel32 == nullptr) return;
  const FARPROC address = GetProcAddress(kernel32, "SetDefaultDllDirectories");
  if (address == nullptr) return;
  // The step through void (*)() avoids GCC's warning about casting between unlike function types.
  const auto set_default_dll_directories =
      reinterpret_cast<SetDefaultDllDirectoriesFunction>(reinterpret_cast<void (*)()>(address));
  set_default_dll_directories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace larkomir::win32
