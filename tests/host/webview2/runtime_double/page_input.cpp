/*
 * Turns the messages of the page's window into protocol input and browser commands, both handed to
 * a PageInputTarget. A window subclass sees each message first; handle() sorts it to the mouse,
 * wheel, key or character code, and what none of them claims goes on down the subclass chain. A
 * key passes the program first, then the page, then the browser's shortcut table, and its text
 * follows as a separate event from WM_CHAR. Between messages the object remembers the last click,
 * half a surrogate pair and the current cursor.
 */
#include "page_input.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cmath>
#include <exception>
#include <utility>

#include "call_log.h"

namespace larkomir::webview2::runtime_double {
namespace {

using Json = nlohmann::json;

// Windows identifies a subclass by its procedure and this id together, so installing and removing
// must use the same pair.
constexpr UINT_PTR subclass_id = 0x4C4C;
// A notch of the wheel (WHEEL_DELTA) scrolls as far as Chromium on Windows scrolls it.
constexpr double pixels_per_notch = 100.0;

// The modifiers are matched exactly, so a command that works with and without Shift needs a row
// for each, as Ctrl with VK_OEM_PLUS has.
struct BrowserKey {
  UINT virtual_key;
  bool control, shift, alt;
  BrowserCommand command;
};

// The engine's own shortcuts (Microsoft Edge's, which WebView2 keeps while
// AreBrowserAcceleratorKeysEnabled is TRUE).
constexpr BrowserKey browser_keys[] = {
    {VK_OEM_PLUS, true, false, false, BrowserCommand::zoom_in},
    {VK_OEM_PLUS, true, true, false, BrowserCommand::zoom_in},
    {VK_ADD, true, false, false, BrowserCommand::zoom_in},
    {VK_OEM_MINUS, true, false, false, BrowserCommand::zoom_out},
    {VK_SUBTRACT, true, false, false, BrowserCommand::zoom_out},
    {'0', true, false, false, BrowserCommand::zoom_reset},
    {VK_NUMPAD0, true, false, false, BrowserCommand::zoom_reset},
    {VK_F5, false, false, false, BrowserCommand::reload},
    {'R', true, false, false, BrowserCommand::reload},
    {VK_BROWSER_REFRESH, false, false, false, BrowserCommand::reload},
    {VK_F5, false, true, false, BrowserCommand::reload_bypassing_cache},
    {VK_F5, true, false, false, BrowserCommand::reload_bypassing_cache},
    {'R', true, true, false, BrowserCommand::reload_bypassing_cache},
    {VK_LEFT, false, false, true, BrowserCommand::back},
    {VK_BROWSER_BACK, false, false, false, BrowserCommand::back},
    {VK_RIGHT, false, false, true, BrowserCommand::forward},
    {VK_BROWSER_FORWARD, false, false, false, BrowserCommand::forward},
    {VK_F12, false, false, false, BrowserCommand::developer_tools},
    {'I', true, true, false, BrowserCommand::developer_tools},
    {'J', true, true, false, BrowserCommand::developer_tools},
    {'C', true, true, false, BrowserCommand::developer_tools},
    {'P', true, false, false, BrowserCommand::print},
    {'F', true, false, false, BrowserCommand::find},
};

// Read by both code_of() and key_of(). The `key` of Space is not used, because key_of() passes
// over that row and takes the typed text instead.
struct NamedKey {
  UINT virtual_key;
  const char* key;   // KeyboardEvent.key
  const char* code;  // KeyboardEvent.code
};

// Keys that type nothing, by the names the UI Events key and code tables give them.
constexpr NamedKey named_keys[] = {
    {VK_BACK, "Backspace", "Backspace"},
    {VK_TAB, "Tab", "Tab"},
    {VK_RETURN, "Enter", "Enter"},
    {VK_SHIFT, "Shift", "ShiftLeft"},
    {VK_CONTROL, "Control", "ControlLeft"},
    {VK_MENU, "Alt", "AltLeft"},
    {VK_PAUSE, "Pause", "Pause"},
    {VK_CAPITAL, "CapsLock", "CapsLock"},
    {VK_ESCAPE, "Escape", "Escape"},
    {VK_SPACE, " ", "Space"},
    {VK_PRIOR, "PageUp", "PageUp"},
    {VK_NEXT, "PageDown", "PageDown"},
    {VK_END, "End", "End"},
    {VK_HOME, "Home", "Home"},
    {VK_LEFT, "ArrowLeft", "ArrowLeft"},
    {VK_UP, "ArrowUp", "ArrowUp"},
    {VK_RIGHT, "ArrowRight", "ArrowRight"},
    {VK_DOWN, "ArrowDown", "ArrowDown"},
    {VK_INSERT, "Insert", "Insert"},
    {VK_DELETE, "Delete", "Delete"},
    {VK_LWIN, "Meta", "MetaLeft"},
    {VK_RWIN, "Meta", "MetaRight"},
    {VK_APPS, "ContextMenu", "ContextMenu"},
};

// The protocol's modifier bits: Alt 1, Ctrl 2, Meta 4, Shift 8, so Ctrl+Shift gives 10.
// GetKeyState is negative while a key is down, and it answers as of the message being handled, not
// the present moment.
int modifiers() {
  int held = 0;
  if (GetKeyState(VK_MENU) < 0) held |= 1;
  if (GetKeyState(VK_CONTROL) < 0) held |= 2;
  if (GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0) held |= 4;
  if (GetKeyState(VK_SHIFT) < 0) held |= 8;
  return held;
}

// The protocol's `buttons`: the buttons held during a mouse event.
int buttons_held(WPARAM wparam) {
  // The MK_ flags are not the protocol's bits: the middle button is 0x10 in the message and 4
  // here. Left and middle together give 5.
  return ((wparam & MK_LBUTTON) ? 1 : 0) | ((wparam & MK_RBUTTON) ? 2 : 0) |
         ((wparam & MK_MBUTTON) ? 4 : 0);
}

// Works from the virtual key, not the scan code: 'A' gives "KeyA", and VK_F5 gives "F5" by its
// distance from VK_F1. A key outside the ranges and the table gets an empty code.
std::string code_of(UINT virtual_key) {
  if (virtual_key >= 'A' && virtual_key <= 'Z') return "Key" + std::string(1, char(virtual_key));
  if (virtual_key >= '0' && virtual_key <= '9') return "Digit" + std::string(1, char(virtual_key));
  if (virtual_key >= VK_F1 && virtual_key <= VK_F24)
    return "F" + std::to_string(virtual_key - VK_F1 + 1);
  if (virtual_key >= VK_NUMPAD0 && virtual_key <= VK_NUMPAD9) {
    return "Numpad" + std::to_string(virtual_key - VK_NUMPAD0);
  }
  for (const auto& named : named_keys) {
    if (named.virtual_key == virtual_key) return named.code;
  }
  return "";
}

// The key's KeyboardEvent.key: its name, or the text it is about to type (the WM_CHAR that
// TranslateMessage queued behind it).
std::string key_of(HWND view, UINT virtual_key) {
  if (virtual_key >= VK_F1 && virtual_key <= VK_F24)
    return "F" + std::to_string(virtual_key - VK_F1 + 1);
  for (const auto& named : named_keys) {
    if (named.virtual_key == virtual_key && virtual_key != VK_SPACE) return named.key;
  }
  MSG next{};
  // PM_NOREMOVE leaves the character queued, because character() still has to send it as text.
  // Control characters are passed over: Ctrl+A queues 0x01, so its key comes from the letter
  // fallback below.
  if (PeekMessageW(&next, view, WM_CHAR, WM_CHAR, PM_NOREMOVE) && next.wParam >= 0x20) {
    wchar_t text[2] = {static_cast<wchar_t>(next.wParam), 0};
    return utf8(text);
  }
  // Virtual keys of letters are the capitals' codes; adding 32 makes them lower case, 65 ('A')
  // becoming 97 ('a').
  if (virtual_key >= 'A' && virtual_key <= 'Z') return std::string(1, char(virtual_key + 32));
  if (virtual_key >= '0' && virtual_key <= '9') return std::string(1, char(virtual_key));
  return "Unidentified";
}

// The system cursor (an OCR_/IDC_ number) that shows a CSS cursor.
WORD cursor_resource(const std::string& css) {
  struct Row {
    const char* css;
    WORD cursor;
  };
  static constexpr Row rows[] = {
      {"pointer", 32649},    {"text", 32513},        {"vertical-text", 32513},
      {"wait", 32514},       {"progress", 32650},    {"crosshair", 32515},
      {"move", 32646},       {"all-scroll", 32646},  {"not-allowed", 32648},
      {"no-drop", 32648},    {"help", 32651},        {"ew-resize", 32644},
      {"e-resize", 32644},   {"w-resize", 32644},    {"col-resize", 32644},
      {"ns-resize", 32645},  {"n-resize", 32645},    {"s-resize", 32645},
      {"row-resize", 32645}, {"nwse-resize", 32642}, {"nesw-resize", 32643},
  };
  // A name without a row, "default" among them, ends at the arrow, so the lookup always gives a
  // cursor.
  for (const auto& row : rows) {
    if (css == row.css) return row.cursor;
  }
  return 32512;  // the arrow
}

}  // namespace

std::string_view browser_command_name(BrowserCommand command) {
  switch (command) {
    case BrowserCommand::zoom_in:
      return "zoom in";
    case BrowserCommand::zoom_out:
      return "zoom out";
    case BrowserCommand::zoom_reset:
      return "zoom reset";
    case BrowserCommand::reload:
      return "reload";
    case BrowserCommand::reload_bypassing_cache:
      return "reload bypassing the cache";
    case BrowserCommand::back:
      return "back";
    case BrowserCommand::forward:
      return "forward";
    case BrowserCommand::developer_tools:
      return "developer tools";
    case BrowserCommand::print:
      return "print";
    case BrowserCommand::find:
      return "find";
  }
  // Reached only by a value that is none of the enumerators. A new command needs its own case
  // above, or it is named "?".
  return "?";
}

// All three modifiers must agree, so Ctrl+Shift+R finds the reload that bypasses the cache and not
// the plain one. Ctrl+Alt, which AltGr also produces, matches no row, so characters typed with
// AltGr start no command.
std::optional<BrowserCommand> browser_key(UINT virtual_key, bool control, bool shift, bool alt) {
  for (const auto& row : browser_keys) {
    if (row.virtual_key == virtual_key && row.control == control && row.shift == shift &&
        row.alt == alt) {
      return row.command;
    }
  }
  return std::nullopt;
}

bool is_accelerator_key(UINT virtual_key, bool control, bool alt) {
  // Tested before the modifiers, so Shift pressed while Ctrl is held is still not reported.
  if (virtual_key == VK_SHIFT || virtual_key == VK_LSHIFT || virtual_key == VK_RSHIFT) return false;
  if (control || alt || virtual_key == VK_ESCAPE) return true;
  // MapVirtualKeyW gives 0 for a key without a character, such as F5 or an arrow. Escape does map
  // to a character (0x1B), which is why it is named above.
  return MapVirtualKeyW(virtual_key, MAPVK_VK_TO_CHAR) == 0;
}

PageInput::PageInput(HWND view, PageInputTarget& target)
    : view_(view), target_(target), cursor_handle_(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512))) {
  // The subclass keeps a bare pointer to this object, so the object must stay at its address until
  // the destructor removes the subclass; copying is deleted for that reason. The target is held by
  // reference and must live as long.
  SetWindowSubclass(view_, procedure, subclass_id, reinterpret_cast<DWORD_PTR>(this));
}

PageInput::~PageInput() {
  // The window may have been destroyed before this object, and then there is nothing to remove it
  // from.
  if (IsWindow(view_)) RemoveWindowSubclass(view_, procedure, subclass_id);
}

void PageInput::show_cursor(const std::string& css_cursor) {
  // The same name again changes nothing, which keeps repeated reports during mouse moves out of
  // the log.
  if (css_cursor == cursor_) return;
  cursor_ = css_cursor;
  cursor_handle_ = LoadCursorW(nullptr, MAKEINTRESOURCEW(cursor_resource(css_cursor)));
  log_call("engine: cursor " + css_cursor);
  POINT at{};
  GetCursorPos(&at);
  // WM_SETCURSOR comes with mouse activity, so a pointer at rest would keep the old shape. Over
  // another window the cursor is left alone, since that window decides it.
  if (WindowFromPoint(at) == view_) SetCursor(cursor_handle_);
}

LRESULT CALLBACK PageInput::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<PageInput*>(data);
  // A C++ exception must not leave a window procedure into the system code that called it.
  try {
    // Returning TRUE ends the processing, so the default handling cannot put the class cursor
    // back. Borders and other non-client parts are left to it.
    if (message == WM_SETCURSOR && LOWORD(lparam) == HTCLIENT) {
      SetCursor(self->cursor_handle_);
      return TRUE;
    }
    if (self->handle(message, wparam, lparam)) return 0;
  } catch (const std::exception&) {
    // Out of memory: the input is lost, as a busy browser would lose it.
    return 0;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

bool PageInput::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      mouse(message, wparam, lparam);
      return true;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      wheel(message, wparam, lparam);
      return true;
    // key() runs for each of these, Alt+F4 included. Only an Alt+F4 press that the program left
    // yields false here, and so travels on to the default procedure.
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Alt+F4 closes the window, as Windows does for a child window's Alt+F4, unless the program
      // took it; every other key with Alt stays in the page, as with the runtime (no window menu).
      return key(message, wparam, lparam) || !(message == WM_SYSKEYDOWN && wparam == VK_F4);
    case WM_CHAR:
      character(wparam);
      return true;
    // WM_SYSCHAR would make the default procedure look for a menu mnemonic. A dead key types
    // nothing by itself; the composed character arrives later as WM_CHAR.
    case WM_SYSCHAR:
    case WM_SYSDEADCHAR:
    case WM_DEADCHAR:
      return true;
    default:
      return false;
  }
}

void PageInput::mouse(UINT message, WPARAM wparam, LPARAM lparam) {
  // The coordinates are signed: while the mouse is captured, a point left of or above the window
  // is negative.
  const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  const double zoom = target_.zoom();
  // Client pixels become CSS pixels: at a zoom of 1.5, client x 300 is sent as 200. The zoom must
  // not be zero.
  Json event = {{"x", at.x / zoom},
                {"y", at.y / zoom},
                {"modifiers", modifiers()},
                {"buttons", buttons_held(wparam)}};
  std::string button = "none";
  bool pressed = false;
  // The second press of a quick pair can arrive as a DBLCLK message in place of a DOWN, so both
  // count as presses. A move matches no case and keeps "none".
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      pressed = true;
      [[fallthrough]];
    case WM_LBUTTONUP:
      button = "left";
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      pressed = true;
      [[fallthrough]];
    case WM_RBUTTONUP:
      button = "right";
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      pressed = true;
      [[fallthrough]];
    case WM_MBUTTONUP:
      button = "middle";
      break;
    default:
      break;
  }
  if (button == "none") {
    // A move with a button held is a drag: Chromium takes the button from `button`.
    const int held = buttons_held(wparam);
    event["type"] = "mouseMoved";
    event["button"] = (held & 1) ? "left" : (held & 2) ? "right" : (held & 4) ? "middle" : "none";
    target_.send_input("Input.dispatchMouseEvent", std::move(event));
    target_.pointer_at(at.x / zoom, at.y / zoom);
    return;
  }
  if (pressed) {
    // A click takes the keyboard focus to the page, and the mouse stays with it until let go.
    if (GetFocus() != view_) SetFocus(view_);
    SetCapture(view_);
    const auto now = static_cast<DWORD>(GetMessageTime());
    // The distance is measured from the previous press, so a third quick press counts 3. The
    // unsigned subtraction stays right when the tick count wraps. With a double-click width of 4,
    // the pointer may stray 2 pixels to either side. Before any press click_button_ is empty, so
    // the first one counts 1.
    const bool again = button == click_button_ && now - click_time_ <= GetDoubleClickTime() &&
                       std::abs(at.x - click_at_.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                       std::abs(at.y - click_at_.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    click_count_ = again ? click_count_ + 1 : 1;
    click_button_ = button;
    click_time_ = now;
    click_at_ = at;
  } else if (buttons_held(wparam) == 0) {
    // A release message no longer lists its own button, so zero means the last one went up. With
    // another button still held the capture stays.
    ReleaseCapture();
  }
  event["type"] = pressed ? "mousePressed" : "mouseReleased";
  event["button"] = button;
  // A release repeats the count of its press; if another button was pressed in between, it counts
  // 1.
  event["clickCount"] = button == click_button_ ? click_count_ : 1;
  target_.send_input("Input.dispatchMouseEvent", std::move(event));
  // Asked for after the page has received the release, and in client pixels, not divided by the
  // zoom.
  if (!pressed && button == "right") target_.context_menu_at(at);
}

void PageInput::wheel(UINT message, WPARAM wparam, LPARAM lparam) {
  POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  // Wheel messages carry screen coordinates, unlike the other mouse messages.
  ScreenToClient(view_, &at);
  const int delta = GET_WHEEL_DELTA_WPARAM(wparam);
  if (message == WM_MOUSEWHEEL && (GET_KEYSTATE_WPARAM(wparam) & MK_CONTROL) != 0) {
    // One message is one zoom step, however large its delta, and the page hears nothing of it.
    if (delta != 0) {
      target_.browser_command(delta > 0 ? BrowserCommand::zoom_in : BrowserCommand::zoom_out,
                              CommandSource::wheel);
    }
    return;
  }
  const double zoom = target_.zoom();
  // Windows counts a turn away from the user as positive, while the page's deltaY is positive
  // downwards: a delta of 120 gives -100, and a half notch of -60 gives 50. The horizontal wheel
  // is positive to the right in both, so its sign is turned back below.
  const double scrolled = -delta * pixels_per_notch / WHEEL_DELTA;
  target_.send_input("Input.dispatchMouseEvent",
                     {{"type", "mouseWheel"},
                      {"x", at.x / zoom},
                      {"y", at.y / zoom},
                      {"modifiers", modifiers()},
                      {"deltaX", message == WM_MOUSEHWHEEL ? -scrolled : 0.0},
                      {"deltaY", message == WM_MOUSEWHEEL ? scrolled : 0.0}});
}

bool PageInput::key(UINT message, WPARAM wparam, LPARAM lparam) {
  const UINT virtual_key = static_cast<UINT>(wparam);
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const bool system = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool alt = GetKeyState(VK_MENU) < 0;
  // The left test comes first, so the program is asked only about keys the runtime would report.
  if (is_accelerator_key(virtual_key, control, alt) &&
      target_.accelerator_key(message, virtual_key, lparam)) {
    // Taken: neither the key nor the character TranslateMessage queued behind it reaches the page.
    MSG typed{};
    // Two calls, because WM_SYSKEYDOWN and WM_SYSKEYUP lie between the two ranges and must stay in
    // the queue.
    PeekMessageW(&typed, view_, WM_CHAR, WM_DEADCHAR, PM_REMOVE);
    PeekMessageW(&typed, view_, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE);
    log_call("engine: key " + std::to_string(virtual_key) + " taken by the program");
    return true;
  }
  // The raw type carries no text; character() sends that as a "char" event. Bit 30 of lParam says
  // the key was already down, which is a repeat only on a press, as a release has it set too.
  Json event = {{"type", down ? "rawKeyDown" : "keyUp"},
                {"modifiers", modifiers()},
                {"windowsVirtualKeyCode", virtual_key},
                {"nativeVirtualKeyCode", virtual_key},
                {"code", code_of(virtual_key)},
                {"key", key_of(view_, virtual_key)},
                {"autoRepeat", down && (lparam & (1 << 30)) != 0},
                {"isKeypad", virtual_key >= VK_NUMPAD0 && virtual_key <= VK_DIVIDE},
                {"isSystemKey", system}};
  target_.send_input("Input.dispatchKeyEvent", std::move(event));
  // Commands run on the press alone; otherwise one stroke would run them twice.
  if (!down) return false;
  // The page has already been sent the key by now. The result stays false even when a command ran,
  // since it tells only whether the program took the key.
  if (const auto command = browser_key(virtual_key, control, shift, alt)) {
    target_.browser_command(*command, CommandSource::key);
  }
  return false;
}

void PageInput::character(WPARAM wparam) {
  const auto unit = static_cast<wchar_t>(wparam);
  // WM_CHAR brings one UTF-16 unit at a time, so the first half waits for the second: 0xD83D then
  // 0xDE00 go out as one character, U+1F600.
  if (IS_HIGH_SURROGATE(unit)) {
    high_surrogate_ = unit;
    return;
  }
  std::wstring text;
  if (IS_LOW_SURROGATE(unit) && high_surrogate_ != 0) text += high_surrogate_;
  // Cleared whatever the unit is, so a half left without its partner cannot join a later
  // character.
  high_surrogate_ = 0;
  // Control characters (Ctrl+A's 0x01, Backspace's 0x08, Escape's) type nothing; Enter types a
  // carriage return, as Chromium's own keyboard does (it submits a form).
  if (unit < 0x20 && unit != L'\r') return;
  text += unit;
  const std::string typed = utf8(text.c_str());
  target_.send_input(
      "Input.dispatchKeyEvent",
      {{"type", "char"}, {"modifiers", modifiers()}, {"text", typed}, {"unmodifiedText", typed}});
}

}  // namespace larkomir::webview2::runtime_double
