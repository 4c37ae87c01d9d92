// The runtime's default script dialogs (AreDefaultScriptDialogsEnabled TRUE): alert, confirm,
// prompt and the "leave the site?" question of a page with a beforeunload handler, as native
// dialogs owned by the top-level window, titled with the page's host. Each runs its own modal loop,
// so it is shown from the message loop, never inside an event.
#pragma once

#include <windows.h>

#include <string>

namespace larkomir::webview2::runtime_double {

struct ScriptDialog {
  std::string type;  // the protocol's: alert, confirm, prompt, beforeunload
  std::wstring message;
  std::wstring default_prompt;
  std::wstring host;  // of the page that opened it
};

struct ScriptDialogAnswer {
  bool accepted = false;  // OK, or "Покинуть"
  std::wstring text;      // what the user typed into a prompt
};

[[nodiscard]] ScriptDialogAnswer show_script_dialog(HWND owner, const ScriptDialog& dialog);

// The dialog's title, by which a test finds it.
[[nodiscard]] std::wstring script_dialog_title(const ScriptDialog& dialog);

}  // namespace larkomir::webview2::runtime_double
