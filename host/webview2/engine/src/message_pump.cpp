#include "message_pump.h"

namespace larkomir::webview2::engine {

bool pump_messages_until(const std::function<bool()>& done, HWND window) {
  while (!done()) {
    if (IsWindow(window) == FALSE) return false;
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == -1) return false;
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

}  // namespace larkomir::webview2::engine
