// The missing-runtime notice under Wine. A second thread plays the user: it finds the task
// dialog, reads it back, clicks the link (the dialog must stay open), and closes it, once with OK
// (owned by a window, as the program shows it) and once with the close button (without an owner).
#include "webview2/notice/missing_runtime_notice.h"

#include <commctrl.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_report.h"

namespace {

using larkomir::test_report::expect;

std::wstring class_of(HWND window) {
  wchar_t name[64]{};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring text_of(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

const std::wstring expected_content =
    L"Could not find the WebView2 Runtime.\n\n"
    L"Make sure it is installed or download it from "
    L"<A href=\"https://developer.microsoft.com/en-us/microsoft-edge/webview2/\">"
    L"https://developer.microsoft.com/en-us/microsoft-edge/webview2/</A>\n\n"
    L"You may have it installed on another user account, but it is not available for this one.\n";

struct Dialog {
  HWND window = nullptr;
  HWND link = nullptr;
  std::vector<std::wstring> buttons;
  bool icon = false;
};

Dialog find_dialog() {
  Dialog dialog;
  for (int i = 0; i < 600 && dialog.window == nullptr; ++i) {
    Sleep(50);
    const HWND found = FindWindowW(L"#32770", L"Error");
    if (found != nullptr && IsWindowVisible(found)) dialog.window = found;
  }
  if (dialog.window == nullptr) return dialog;
  EnumChildWindows(
      dialog.window,
      [](HWND child, LPARAM context) -> BOOL {
        auto& found = *reinterpret_cast<Dialog*>(context);
        const auto kind = class_of(child);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
        if (!IsWindowVisible(child)) return TRUE;
        if (CompareStringOrdinal(kind.c_str(), -1, WC_LINK, -1, TRUE) == CSTR_EQUAL) {
          found.link = child;
        } else if (CompareStringOrdinal(kind.c_str(), -1, L"Button", -1, TRUE) == CSTR_EQUAL) {
          found.buttons.push_back(text_of(child));
        } else if (CompareStringOrdinal(kind.c_str(), -1, L"Static", -1, TRUE) == CSTR_EQUAL &&
                   (style & SS_TYPEMASK) == SS_ICON && SendMessageW(child, STM_GETICON, 0, 0)) {
          found.icon = true;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&dialog));
  return dialog;
}

// What a click on the link sends the dialog.
void click_link(const Dialog& dialog) {
  NMLINK click{};
  click.hdr.hwndFrom = dialog.link;
  click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(dialog.link));
  click.hdr.code = NM_CLICK;
  click.item.mask = LIF_ITEMINDEX | LIF_URL;
  click.item.iLink = 0;
  SendMessageW(dialog.link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&click.item));
  SendMessageW(dialog.window, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
}

struct Round {
  bool press_ok;  // else the close button
  std::vector<std::wstring>* opened;
  HWND owner = nullptr;
};

DWORD WINAPI play_user(LPVOID context) {
  const auto& round = *static_cast<Round*>(context);
  const Dialog dialog = find_dialog();
  expect(dialog.window != nullptr, "the notice appears, titled \"Error\"");
  if (dialog.window == nullptr) return 1;
  expect(text_of(dialog.window) == L"Error", "title");
  expect(GetWindow(dialog.window, GW_OWNER) == round.owner,
         round.owner != nullptr ? "owned by the given window" : "no owner window");
  expect(dialog.icon, "an icon");
  expect(dialog.buttons == std::vector<std::wstring>{L"OK"}, "one OK button");
  expect(dialog.link != nullptr && text_of(dialog.link) == expected_content,
         "the content with the link, exactly");

  click_link(dialog);
  expect(round.opened->size() == 1 &&
             round.opened->front() ==
                 L"https://developer.microsoft.com/en-us/microsoft-edge/webview2/",
         "the click opens the download page");
  Sleep(200);
  expect(IsWindow(dialog.window) && IsWindowVisible(dialog.window), "the notice stays open");

  if (round.press_ok) {
    PostMessageW(dialog.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog.window, IDOK)));
  } else {
    // The title bar's close button (and Alt+F4). Escape is allowed as well, but Wine 8's task
    // dialog does not act on it without a Cancel button, so it cannot be shown here.
    PostMessageW(dialog.window, WM_CLOSE, 0, 0);
  }
  // A notice that does not close would block the main thread for ever: end the test instead.
  for (int i = 0; i < 600 && IsWindow(dialog.window); ++i) Sleep(50);
  if (IsWindow(dialog.window)) {
    larkomir::test_report::fail("the notice did not close");
    ExitProcess(static_cast<UINT>(larkomir::test_report::print()));
  }
  return 0;
}

HWND make_owner() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"LarkomirNoticeOwner";
  RegisterClassW(&window_class);
  return CreateWindowExW(0, window_class.lpszClassName, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                         0, 0, 400, 300, nullptr, nullptr, window_class.hInstance, nullptr);
}

void run_round(bool press_ok, HWND owner) {
  std::vector<std::wstring> opened;
  Round round{press_ok, &opened, owner};
  const HANDLE user = CreateThread(nullptr, 0, play_user, &round, 0, nullptr);
  const HRESULT result = larkomir::webview2::notice::show_missing_runtime_notice(
      owner, [&opened](PCWSTR link) { opened.emplace_back(link); });
  expect(WaitForSingleObject(user, 30'000) == WAIT_OBJECT_0, "the user's thread ends");
  CloseHandle(user);
  expect(result == S_OK, "the notice returns once closed");
}

}  // namespace

int main() {
  const HWND owner = make_owner();
  expect(owner != nullptr, "an owner window");
  run_round(true, owner);
  DestroyWindow(owner);
  run_round(false, nullptr);
  return larkomir::test_report::print();
}
