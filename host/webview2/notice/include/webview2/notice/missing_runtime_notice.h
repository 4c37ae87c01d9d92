// The notice shown instead of the web view when no WebView2 Runtime is installed: a task dialog
// that names the problem and links to Microsoft's WebView2 download page.
#pragma once

#include <windows.h>

#include <functional>

namespace larkomir::webview2::notice {

// Microsoft's WebView2 download page: the link's text and its target.
inline constexpr wchar_t webview2_download_page[] =
    L"https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

// Opens a link through the Windows shell, shown normally.
void open_link_in_shell(PCWSTR link);

// Shows the notice (TaskDialogIndirect: title "Error", error icon, one OK button, owned by
// `owner`, which may be null) and returns when the user has closed it by OK, Escape or the close
// button. A click on the link calls open_link with its address; the notice stays open. The result
// is TaskDialogIndirect's.
HRESULT show_missing_runtime_notice(
    HWND owner, const std::function<void(PCWSTR link)>& open_link = open_link_in_shell);

}  // namespace larkomir::webview2::notice
