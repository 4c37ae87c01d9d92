// Wine builds TaskDialogIndirect's dialog from ordinary controls in a "#32770" dialog: the
// content is a SysLink control when links are enabled (a Static one otherwise), holding the text
// exactly as the program gave it, link markup included; the icon is a Static icon control; the
// common buttons are Buttons. (Windows draws its task dialog in a single DirectUI window, so this
// command reads Wine's dialog only.)

#include "task_dialog_command.h"

// commctrl.h needs windows.h before it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <string>

#include "deadline.h"
#include "json_writer.h"

namespace larkomir::test_helper {
namespace {

constexpr DWORD message_timeout_ms = 30'000;

// The separator between items of a list reported as one text: a unit no label holds.
constexpr wchar_t separator = L'\x1F';

std::wstring class_name(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

bool is_class(const std::wstring& name, const wchar_t* expected) {
  return CompareStringOrdinal(name.c_str(), -1, expected, -1, TRUE) == CSTR_EQUAL;
}

// Asked of the control itself (WM_GETTEXT, which Windows copies between processes), as its own
// process would read it.
std::wstring text_of(HWND window) {
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, message_timeout_ms,
                          &length) == 0) {
    return {};
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, message_timeout_ms, &copied);
  text.resize(copied);
  return text;
}

void append(std::wstring& list, const std::wstring& item) {
  if (!list.empty()) list += separator;
  list += item;
}

struct Dialog {
  std::wstring labels;  // the visible text labels' texts, in the dialog's order
  std::wstring label_classes;
  std::wstring buttons;
  std::wstring default_button;
  int button_count = 0;
  bool icon = false;
  std::wstring press;  // the text of the button to press
  HWND pressed = nullptr;
};

BOOL CALLBACK collect_child(HWND child, LPARAM context) {
  auto& dialog = *reinterpret_cast<Dialog*>(context);
  if (!IsWindowVisible(child)) return TRUE;
  const std::wstring kind = class_name(child);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
  if (is_class(kind, L"Button")) {
    const std::wstring text = text_of(child);
    if (dialog.button_count++ > 0) dialog.buttons += L'|';
    dialog.buttons += text;
    if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) dialog.default_button = text;
    if (text == dialog.press) dialog.pressed = child;
  } else if (is_class(kind, L"Static") && (style & SS_TYPEMASK) == SS_ICON) {
    if (SendMessageW(child, STM_GETICON, 0, 0) != 0) dialog.icon = true;
  } else if (is_class(kind, L"Static") || is_class(kind, WC_LINK)) {
    append(dialog.label_classes, kind);
    append(dialog.labels, text_of(child));
  }
  return TRUE;
}

}  // namespace

int read_and_confirm_task_dialog(std::span<const std::wstring_view> args) {
  if (args.size() != 2 && args.size() != 3) return 2;
  const std::wstring title(args[0]);
  const std::wstring press = args.size() == 3 ? std::wstring(args[2]) : L"";
  HWND window = nullptr;
  const bool appeared = wait_until(static_cast<DWORD>(std::stoul(std::wstring(args[1]))), [&] {
    window = FindWindowW(L"#32770", title.c_str());
    return window != nullptr && IsWindowVisible(window);
  });
  if (!appeared) {
    JsonWriter{}.flag("found", false).print();
    return 1;
  }

  Dialog dialog;
  dialog.press = press;
  EnumChildWindows(window, collect_child, reinterpret_cast<LPARAM>(&dialog));
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  JsonWriter{}
      .flag("found", true)
      .number("pid", pid)
      .text("title", text_of(window))
      .flag("owned", GetWindow(window, GW_OWNER) != nullptr)
      .flag("icon", dialog.icon)
      .text("buttons", dialog.buttons)
      .text("default_button", dialog.default_button)
      .text("label_classes", dialog.label_classes)
      .text("labels", dialog.labels)
      .print();

  if (press == L"none") return 0;
  if (press.empty()) {
    // The user presses OK.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, IDOK)));
    return 0;
  }
  if (dialog.pressed == nullptr) return 1;
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(dialog.pressed), BN_CLICKED),
               reinterpret_cast<LPARAM>(dialog.pressed));
  return 0;
}

int wait_task_dialog_gone(std::span<const std::wstring_view> args) {
  if (args.size() != 2) return 2;
  const std::wstring title(args[0]);
  const bool gone = wait_until(static_cast<DWORD>(std::stoul(std::wstring(args[1]))), [&] {
    const HWND window = FindWindowW(L"#32770", title.c_str());
    return window == nullptr || !IsWindowVisible(window);
  });
  JsonWriter{}.flag("gone", gone).print();
  return gone ? 0 : 1;
}

}  // namespace larkomir::test_helper
