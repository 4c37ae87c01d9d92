#include "webview2/notice/missing_runtime_notice.h"

#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "win32_support/boundary.h"

namespace larkomir::webview2::notice {
namespace {

std::wstring content_text() {
  std::wstring text =
      L"Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it from ";
  // The address is used twice, as the link's target and as its visible text, so the user can also
  // read it and type it elsewhere.
  text += L"<A href=\"";
  text += webview2_download_page;
  text += L"\">";
  text += webview2_download_page;
  text +=
      L"</A>\n\nYou may have it installed on another user account, but it is not available for "
      L"this one.\n";
  return text;
}

// TDN_HYPERLINK_CLICKED carries the link's href in lparam. Returning S_OK keeps the dialog open.
HRESULT CALLBACK on_notification(HWND, UINT notification, WPARAM, LPARAM lparam,
                                 LONG_PTR reference) {
  if (notification == TDN_HYPERLINK_CLICKED && lparam != 0) {
    // The cast must name the exact type whose address is stored in lpCallbackData; the two have to
    // change together.
    const auto& open_link = *reinterpret_cast<const std::function<void(PCWSTR)>*>(reference);
    // Whatever happens, S_OK: a failure would close the notice.
    win32_support::task_boundary("missing-runtime notice link",
                                 [&] { open_link(reinterpret_cast<PCWSTR>(lparam)); });
  }
  return S_OK;
}

}  // namespace

void open_link_in_shell(PCWSTR link) {
  ShellExecuteW(nullptr, L"open", link, nullptr, nullptr, SW_SHOWNORMAL);
}

HRESULT show_missing_runtime_notice(HWND owner, const std::function<void(PCWSTR link)>& open_link) {
  const std::wstring content = content_text();
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  // Owned by the window that stays empty without the runtime: it keeps the notice in front.
  config.hwndParent = owner;
  config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = L"Error";
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszContent = content.c_str();
  config.pfCallback = on_notification;
  config.lpCallbackData = reinterpret_cast<LONG_PTR>(&open_link);
  int button = 0;
  return TaskDialogIndirect(&config, &button, nullptr, nullptr);
}

}  // namespace larkomir::webview2::notice
