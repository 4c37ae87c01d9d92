/*
 * Polls for a visible dialog with the given caption, gathers its details from its child controls,
 * prints them as one JSON object and then posts an OK command to it. The report comes before the
 * press because the dialog may be gone afterwards. The exit code is 2 for a wrong argument count,
 * 1 when no box appears in time and 0 once the press is posted; nothing here waits for the box to
 * close.
 */
#include "message_box_command.h"

#include <windows.h>

#include <string>
#include <vector>

#include "deadline.h"
#include "json_writer.h"

namespace larkomir::test_helper {
namespace {

// MessageBoxW's dialog holds its text in a static control with this id, on Windows and on Wine.
constexpr int message_text_id = 0xFFFF;

std::wstring class_name(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The reported length leaves out the terminator, hence the extra unit; the count actually copied
// then trims the buffer, so a failed read gives an empty string.
std::wstring text_of(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

struct Children {
  std::wstring buttons;  // the buttons' texts, separated by '|'
  int button_count = 0;
  bool icon = false;
};

BOOL CALLBACK collect_child(HWND child, LPARAM context) {
  auto& children = *reinterpret_cast<Children*>(context);
  const std::wstring kind = class_name(child);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
  if (CompareStringOrdinal(kind.c_str(), -1, L"Button", -1, TRUE) == CSTR_EQUAL &&
      IsWindowVisible(child)) {
    // The count decides on the separator, not the string, so a first button without text keeps its
    // place: an empty text and "OK" give "|OK".
    if (children.button_count++ > 0) children.buttons += L'|';
    children.buttons += text_of(child);
  }
  // The type bits hold one value, not separate flags, so they are masked before comparing. An icon
  // control counts only if it has an image set.
  if (CompareStringOrdinal(kind.c_str(), -1, L"Static", -1, TRUE) == CSTR_EQUAL &&
      (style & SS_TYPEMASK) == SS_ICON && SendMessageW(child, STM_GETICON, 0, 0) != 0) {
    children.icon = true;
  }
  return TRUE;
}

}  // namespace

int read_and_confirm_message_box(std::span<const std::wstring_view> args) {
  if (args.size() != 2) return 2;
  const std::wstring caption(args[0]);
  HWND box = nullptr;
  // The lambda stores each lookup in box, so after a successful wait it holds the visible dialog.
  const bool appeared = wait_until(static_cast<DWORD>(std::stoul(std::wstring(args[1]))), [&] {
    box = FindWindowW(L"#32770", caption.c_str());
    return box != nullptr && IsWindowVisible(box);
  });
  if (!appeared) {
    JsonWriter{}.flag("found", false).print();
    return 1;
  }

  HWND text_control = GetDlgItem(box, message_text_id);
  Children children;
  EnumChildWindows(box, collect_child, reinterpret_cast<LPARAM>(&children));
  DWORD pid = 0;
  GetWindowThreadProcessId(box, &pid);
  JsonWriter{}
      .flag("found", true)
      .number("pid", pid)
      .text("caption", text_of(box))
      .text("text", text_control != nullptr ? text_of(text_control) : std::wstring{})
      .flag("owned", GetWindow(box, GW_OWNER) != nullptr)
      .text("buttons", children.buttons)
      .flag("icon", children.icon)
      .print();

  // The user presses OK.
  HWND ok = GetDlgItem(box, IDOK);
  // BN_CLICKED is 0, so both branches post the same wParam and differ only in the control handle.
  if (ok != nullptr) {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
  } else {
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
  return 0;
}

}  // namespace larkomir::test_helper
