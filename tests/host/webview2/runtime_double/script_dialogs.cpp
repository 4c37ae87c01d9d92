/*
 * Shows a page's script dialog and waits for the user's answer. show_script_dialog chooses by
 * type: a task dialog for beforeunload, a dialog built in memory for prompt, and a message box for
 * the rest. For prompt, a PromptState on the caller's stack carries the question into
 * prompt_procedure and the answer back out. Each path blocks until the dialog closes, so
 * references to the caller's data stay valid throughout.
 */
#include "script_dialogs.h"

// commctrl.h needs windows.h before it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstdint>
#include <vector>

namespace larkomir::webview2::runtime_double {
namespace {

constexpr int prompt_text_id = 100;
constexpr int prompt_edit_id = 101;

// A dialog template in memory (DLGTEMPLATE and its items, each DWORD-aligned), for prompt():
// the message, a line to type into, OK and Cancel.
class PromptTemplate {
 public:
  // The dialog manager reads these bytes strictly in sequence: header, menu, class, title, font,
  // items. The font size and face are there because DS_SETFONT is set; dropping either side alone
  // would shift everything after it.
  PromptTemplate(const std::wstring& title) {
    DLGTEMPLATE header{};
    header.style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // Must equal the number of item() calls below.
    header.cdit = 4;
    // Sizes and positions are in dialog units, which scale with the font, not in pixels.
    header.cx = 240;
    header.cy = 84;
    put(header);
    word(0);  // no menu
    word(0);  // the default class
    text(title);
    word(9);
    text(L"Segoe UI");
    item(WS_CHILD | WS_VISIBLE, 8, 8, 224, 30, prompt_text_id, 0x0082, L"");
    item(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 8, 42, 224, 14,
         prompt_edit_id, 0x0081, L"");
    item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 128, 64, 50, 14, IDOK, 0x0080,
         L"OK");
    item(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 182, 64, 50, 14, IDCANCEL, 0x0080, L"Отмена");
  }
  // Points into bytes_, so it is valid only while this object lives.
  [[nodiscard]] const DLGTEMPLATE* get() const {
    return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data());
  }

 private:
  template <class T>
  void put(const T& value) {
    // Copying the raw structs works because Windows packs them to 2 bytes: each is 18 bytes, with
    // no padding at its end.
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
    bytes_.insert(bytes_.end(), raw, raw + sizeof value);
  }
  void word(WORD value) { put(value); }
  void text(const std::wstring& value) {
    for (const wchar_t c : value) word(static_cast<WORD>(c));
    word(0);
  }
  void align() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }
  void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom,
            const std::wstring& caption) {
    // With a one-character title the part before the first item takes 46 bytes, so two zeros bring
    // the item to offset 48.
    align();
    DLGITEMTEMPLATE entry{};
    entry.style = style;
    entry.x = x;
    entry.y = y;
    entry.cx = cx;
    entry.cy = cy;
    entry.id = id;
    put(entry);
    // 0xFFFF announces that a predefined class atom follows instead of a class name: 0x0080
    // button, 0x0081 edit, 0x0082 static.
    word(0xFFFF);
    word(atom);
    text(caption);
    word(0);  // no creation data
  }

  // DLGTEMPLATE must be DWORD-aligned: a vector of DWORDs would be too, but bytes are simpler to
  // fill; the allocator's alignment covers it.
  std::vector<std::uint8_t> bytes_;
};

// The answer starts as not accepted, and only OK overwrites it.
struct PromptState {
  const ScriptDialog* dialog;
  ScriptDialogAnswer answer;
};

INT_PTR CALLBACK prompt_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null until WM_INITDIALOG stores the pointer; messages such as WM_SETFONT arrive before that.
  auto* state = reinterpret_cast<PromptState*>(GetWindowLongPtrW(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      state = reinterpret_cast<PromptState*>(lparam);
      SetWindowLongPtrW(window, DWLP_USER, lparam);
      SetDlgItemTextW(window, prompt_text_id, state->dialog->message.c_str());
      SetDlgItemTextW(window, prompt_edit_id, state->dialog->default_prompt.c_str());
      SetFocus(GetDlgItem(window, prompt_edit_id));
      // Selects the whole default text, so that typing replaces it.
      SendDlgItemMessageW(window, prompt_edit_id, EM_SETSEL, 0, -1);
      // FALSE keeps the focus set above; TRUE would let the dialog manager set its own.
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK && state != nullptr) {
        const HWND edit = GetDlgItem(window, prompt_edit_id);
        // One extra character for the terminator: "abc" needs 4, GetWindowTextW returns 3, and the
        // resize drops the null.
        std::wstring typed(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
        typed.resize(static_cast<std::size_t>(
            GetWindowTextW(edit, typed.data(), static_cast<int>(typed.size()))));
        state->answer = {.accepted = true, .text = std::move(typed)};
        EndDialog(window, IDOK);
        return TRUE;
      }
      // Esc and the close box arrive here too.
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(window, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

ScriptDialogAnswer leave_question(HWND owner, const std::wstring& title) {
  const TASKDIALOG_BUTTON buttons[] = {{IDOK, L"Покинуть"}, {IDCANCEL, L"Отмена"}};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = title.c_str();
  config.pszMainInstruction = L"Покинуть сайт?";
  config.pszContent = L"Возможно, внесённые изменения не сохранятся.";
  config.cButtons = 2;
  config.pButtons = buttons;
  config.nDefaultButton = IDOK;
  int button = 0;
  const HRESULT shown = TaskDialogIndirect(&config, &button, nullptr, nullptr);
  // A dialog that failed to show counts as staying on the page.
  return {.accepted = SUCCEEDED(shown) && button == IDOK, .text = {}};
}

}  // namespace

std::wstring script_dialog_title(const ScriptDialog& dialog) {
  return L"Страница " + dialog.host + L" сообщает";
}

ScriptDialogAnswer show_script_dialog(HWND owner, const ScriptDialog& dialog) {
  const std::wstring title = script_dialog_title(dialog);
  if (dialog.type == "beforeunload") return leave_question(owner, title);
  if (dialog.type == "prompt") {
    PromptState state{.dialog = &dialog, .answer = {}};
    const PromptTemplate form{title};
    // The result is not needed: if the dialog can't be created, the answer is still "not
    // accepted".
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), form.get(), owner, prompt_procedure,
                            reinterpret_cast<LPARAM>(&state));
    return state.answer;
  }
  const bool question = dialog.type == "confirm";
  const int pressed =
      MessageBoxW(owner, dialog.message.c_str(), title.c_str(),
                  question ? MB_OKCANCEL | MB_ICONQUESTION : MB_OK | MB_ICONINFORMATION);
  // Esc on a box with only OK also returns IDOK, so a dismissed alert counts as accepted; a failed
  // MessageBoxW returns 0 and does not.
  return {.accepted = pressed == IDOK, .text = {}};
}

}  // namespace larkomir::webview2::runtime_double
