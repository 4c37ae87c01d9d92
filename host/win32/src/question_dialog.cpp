#include "host/win32/question_dialog.h"

// commctrl.h needs windows.h before it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <string>
#include <vector>

#include "win32_support/boundary.h"
#include "win32_support/wide_text.h"

namespace larkomir::host::win32 {
namespace {

// Our buttons' ids: clear of the common ones (IDOK 1 … IDCONTINUE 11).
constexpr int first_button_id = 100;

}  // namespace

QuestionAnswer QuestionDialog::ask(HWND owner, const Question& question) noexcept {
  if (asking_) return std::nullopt;
  QuestionAnswer answer;
  win32_support::task_boundary("question dialog", [&] {
    const std::wstring caption = win32_support::to_wide(question.caption);
    const std::wstring instruction = win32_support::to_wide(question.instruction);
    const std::wstring content = win32_support::to_wide(question.content);
    std::vector<std::wstring> texts;
    for (const auto& button : question.buttons) texts.push_back(win32_support::to_wide(button));
    std::vector<TASKDIALOG_BUTTON> buttons;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      buttons.push_back({first_button_id + static_cast<int>(i), texts[i].c_str()});
    }

    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = caption.c_str();
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszMainInstruction = instruction.c_str();
    config.pszContent = content.c_str();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.pButtons = buttons.data();
    config.nDefaultButton = first_button_id;
    config.pfCallback = &QuestionDialog::on_notification;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(this);

    asking_ = true;
    dismissed_ = false;
    int button = 0;
    const HRESULT shown = TaskDialogIndirect(&config, &button, nullptr, nullptr);
    asking_ = false;
    dialog_ = nullptr;
    // Closed without a choice (IDCANCEL), by the host, or with its owner: no answer.
    if (SUCCEEDED(shown) && !dismissed_ && button >= first_button_id &&
        button < first_button_id + static_cast<int>(buttons.size())) {
      answer = static_cast<std::size_t>(button - first_button_id);
    }
  });
  asking_ = false;
  return answer;
}

void QuestionDialog::dismiss() noexcept {
  if (!asking_) return;
  dismissed_ = true;
  // WM_CLOSE closes a task dialog that may be cancelled as Escape would; posted, because this may
  // run inside the dialog's own notification.
  if (dialog_ != nullptr) PostMessageW(dialog_, WM_CLOSE, 0, 0);
}

HRESULT CALLBACK QuestionDialog::on_notification(HWND dialog, UINT notification, WPARAM, LPARAM,
                                                 LONG_PTR self) {
  auto& question = *reinterpret_cast<QuestionDialog*>(self);
  if (notification == TDN_CREATED) {
    question.dialog_ = dialog;
    // Dismissed before it appeared (the page answered at once).
    if (question.dismissed_) PostMessageW(dialog, WM_CLOSE, 0, 0);
  } else if (notification == TDN_DESTROYED) {
    question.dialog_ = nullptr;
  }
  return S_OK;
}

}  // namespace larkomir::host::win32
