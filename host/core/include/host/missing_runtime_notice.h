// The notice the host shows when a web view is to be created and no WebView2 Runtime was found.
// The WebView2 layer shows it with TaskDialogIndirect: no owner, TD_ERROR_ICON, TDCBF_OK_BUTTON,
// TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION; a clicked link opens through
// ShellExecuteW("open", href, …, SW_SHOWNORMAL) and the dialog stays open.
#pragma once

#include <string>
#include <string_view>

namespace host {

inline constexpr std::string_view missing_runtime_title = "Error";
inline constexpr std::string_view webview2_download_url =
    "https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

// The task dialog's content, with the link written as <a href="…">…</a>, which
// TDF_ENABLE_HYPERLINKS turns into a link.
[[nodiscard]] std::string missing_runtime_content();

}  // namespace host
