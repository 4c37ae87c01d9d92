/*
 * Asks the user for a page's permission in a native task dialog and turns the button pressed into
 * an answer. One table serves both lookups: permission_kind goes from a name to a kind, and
 * ask_permission from a kind to the sentence shown. A name or kind without a row gets a general
 * value instead of an error.
 */
#include "permission_prompt.h"

// commctrl.h needs windows.h before it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

namespace larkomir::webview2::runtime_double {
namespace {

// Both ids stay clear of IDCANCEL (2), which the dialog reports when it is closed, so closing
// never reads as a choice.
constexpr int allow_button = 100;
constexpr int block_button = 101;

struct Row {
  std::string_view name;
  PermissionKind kind;
  const wchar_t* asks;  // what the prompt says the page wants
};

constexpr Row rows[] = {
    {"notifications", PermissionKind::notifications, L"Показывать уведомления"},
    {"geolocation", PermissionKind::geolocation, L"Знать ваше местоположение"},
    {"camera", PermissionKind::camera, L"Использовать камеру"},
    {"microphone", PermissionKind::microphone, L"Использовать микрофон"},
};

}  // namespace

PermissionKind permission_kind(std::string_view name) {
  for (const auto& row : rows) {
    if (row.name == name) return row.kind;
  }
  return PermissionKind::other;
}

std::wstring permission_prompt_title(const std::wstring& host) {
  return host + L" запрашивает разрешение";
}

PermissionAnswer ask_permission(HWND owner, const std::wstring& host, PermissionKind kind) {
  const wchar_t* asks = L"Получить доступ к устройству";
  for (const auto& row : rows) {
    if (row.kind == kind) asks = row.asks;
  }
  // config keeps only the pointer, so the string must live until TaskDialogIndirect returns.
  const std::wstring title = permission_prompt_title(host);
  const TASKDIALOG_BUTTON buttons[] = {{allow_button, L"Разрешить"},
                                       {block_button, L"Блокировать"}};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = title.c_str();
  config.pszMainInstruction = title.c_str();
  config.pszContent = asks;
  config.cButtons = 2;
  config.pButtons = buttons;
  // Enter pressed without choosing blocks rather than allows.
  config.nDefaultButton = block_button;
  int button = 0;
  if (FAILED(TaskDialogIndirect(&config, &button, nullptr, nullptr))) {
    return PermissionAnswer::dismissed;
  }
  if (button == allow_button) return PermissionAnswer::allowed;
  if (button == block_button) return PermissionAnswer::blocked;
  // Esc and the close box end here with IDCANCEL. TDF_ALLOW_DIALOG_CANCELLATION enables them, as
  // the dialog has no Cancel button of its own.
  return PermissionAnswer::dismissed;
}

}  // namespace larkomir::webview2::runtime_double
