// Our WebView2 loader, linked into the executable in place of Microsoft's WebView2Loader: finds
// the runtime as Microsoft documents (overrides, then the EdgeUpdate registrations), loads its
// client DLL and starts it through the DLL's entry point.
#pragma once

#include <windows.h>

#include <expected>

#include "webview2/abi/interfaces.h"
#include "webview2/loader/core/runtime_search.h"

namespace larkomir::webview2::loader::win32 {

// HRESULT of the loader's "no runtime" answer, as Microsoft's loader returns it.
inline const HRESULT no_runtime_found = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

// The runtime that environment creation would use now, with the overrides applied;
// no_runtime_found when there is none. Reads the registry, the environment and the file system.
[[nodiscard]] std::expected<loader::RuntimeChoice, HRESULT> find_webview2_runtime(
    PCWSTR browser_executable_folder = nullptr);

// Microsoft's documented CreateCoreWebView2EnvironmentWithOptions: the environment, or the
// failure, arrives in the handler later, on this thread, while it pumps messages. Needs a
// single-threaded apartment. The overriding environment variables and policies replace the
// browser and user data folders and are appended to the options' additional browser arguments.
// A failure returned here means the handler will not be called.
HRESULT CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browserExecutableFolder, PCWSTR userDataFolder,
    ICoreWebView2EnvironmentOptions* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler);

}  // namespace larkomir::webview2::loader::win32
