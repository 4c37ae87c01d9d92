// The host's questions to the user: a task dialog owned by the window it is about, modal to it,
// one at a time, that the host can also close itself (the question became moot).
#pragma once

#include <windows.h>

#include "host/question.h"

namespace larkomir::host::win32 {

class QuestionDialog {
 public:
  // TaskDialogIndirect: returns once the dialog is closed; the loop's messages, posted tasks
  // included, are dispatched meanwhile. Escape and the close button close it without a choice.
  // A second question while one is open is not shown (nullopt).
  [[nodiscard]] QuestionAnswer ask(HWND owner, const Question& question) noexcept;
  // Closes the open question without a choice, also one that has not yet appeared.
  void dismiss() noexcept;

 private:
  static HRESULT CALLBACK on_notification(HWND dialog, UINT notification, WPARAM, LPARAM,
                                          LONG_PTR self);

  bool asking_ = false;
  bool dismissed_ = false;
  HWND dialog_ = nullptr;
};

}  // namespace larkomir::host::win32
