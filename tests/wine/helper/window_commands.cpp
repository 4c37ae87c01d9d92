#include "window_commands.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "deadline.h"
#include "json_writer.h"
#include "win32_support/owners.h"

namespace larkomir::test_helper {
namespace {

constexpr DWORD message_timeout_ms = 30'000;

using MemoryDc = win32_support::UniqueHandleOf<HDC, &DeleteDC>;

DWORD parse_number(std::wstring_view text) {
  return static_cast<DWORD>(std::stoul(std::wstring(text)));
}

bool is_dialog(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return CompareStringOrdinal(name, -1, L"#32770", -1, TRUE) == CSTR_EQUAL;
}

// A program's own window before a dialog of the same title that it owns (a task dialog or a
// message box titled with the product name, which lies above its owner); a dialog only when no
// other window has the title (a setup's window is one).
HWND find_window(std::wstring_view title) {
  const std::wstring name(title);
  HWND dialog = nullptr;
  for (HWND window = FindWindowExW(nullptr, nullptr, nullptr, name.c_str()); window != nullptr;
       window = FindWindowExW(nullptr, window, nullptr, name.c_str())) {
    if (!is_dialog(window)) return window;
    if (dialog == nullptr) dialog = window;
  }
  return dialog;
}

std::wstring window_title(HWND window) {
  std::wstring title(512, L'\0');
  DWORD_PTR length = 0;
  // A message with a timeout, so that a hung window cannot hang the helper.
  SendMessageTimeoutW(window, WM_GETTEXT, title.size(), reinterpret_cast<LPARAM>(title.data()),
                      SMTO_ABORTIFHUNG, message_timeout_ms, &length);
  title.resize(length);
  return title;
}

LRESULT query(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, message, wparam, lparam, SMTO_ABORTIFHUNG, message_timeout_ms,
                      &result);
  return static_cast<LRESULT>(result);
}

int missing(std::wstring_view title) {
  JsonWriter{}.flag("found", false).text("title", title).print();
  return 1;
}

}  // namespace

int wait_window(std::span<const std::wstring_view> args) {
  if (args.size() != 2) return 2;
  HWND found = nullptr;
  const bool appeared = wait_until(parse_number(args[1]), [&] {
    found = find_window(args[0]);
    return found != nullptr && IsWindowVisible(found);
  });
  if (!appeared) return missing(args[0]);
  DWORD pid = 0;
  GetWindowThreadProcessId(found, &pid);
  JsonWriter{}.flag("found", true).number("pid", pid).print();
  return 0;
}

int wait_no_window(std::span<const std::wstring_view> args) {
  if (args.size() != 2) return 2;
  const bool gone =
      wait_until(parse_number(args[1]), [&] { return find_window(args[0]) == nullptr; });
  JsonWriter{}.flag("gone", gone).print();
  return gone ? 0 : 1;
}

struct TitleCount {
  std::wstring title;
  long long count = 0;
};

BOOL CALLBACK count_titled(HWND window, LPARAM context) {
  auto& counted = *reinterpret_cast<TitleCount*>(context);
  if (IsWindowVisible(window) && !is_dialog(window) && window_title(window) == counted.title) {
    ++counted.count;
  }
  return TRUE;
}

int count_windows(std::span<const std::wstring_view> args) {
  if (args.size() != 1) return 2;
  TitleCount counted{std::wstring(args[0])};
  EnumWindows(count_titled, reinterpret_cast<LPARAM>(&counted));
  JsonWriter{}.number("count", counted.count).print();
  return 0;
}

int window_info(std::span<const std::wstring_view> args) {
  if (args.size() != 1) return 2;
  HWND window = find_window(args[0]);
  if (window == nullptr) return missing(args[0]);

  RECT outer{};
  GetWindowRect(window, &outer);
  RECT client{};
  GetClientRect(window, &client);
  POINT client_origin{0, 0};
  ClientToScreen(window, &client_origin);
  POINT centre{client.right / 2, client.bottom / 2};
  ClientToScreen(window, &centre);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);

  // The screen's pixel at the client area's centre: what the user sees there, and the window
  // that shows it (the window itself, or one of its child windows).
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, centre.x, centre.y);
  ReleaseDC(nullptr, screen);
  wchar_t centre_class[64] = {};
  if (HWND at_centre = WindowFromPoint(centre); at_centre != nullptr) {
    GetClassNameW(at_centre, centre_class, 64);
  }

  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  JsonWriter{}
      .flag("found", true)
      .number("pid", pid)
      .text("title", window_title(window))
      .number("client_left", client_origin.x)
      .number("client_top", client_origin.y)
      .number("client_width", client.right)
      .number("client_height", client.bottom)
      .number("left", outer.left)
      .number("top", outer.top)
      .number("right", outer.right)
      .number("bottom", outer.bottom)
      .number("work_left", monitor.rcWork.left)
      .number("work_top", monitor.rcWork.top)
      .number("work_right", monitor.rcWork.right)
      .number("work_bottom", monitor.rcWork.bottom)
      .flag("visible", IsWindowVisible(window) != FALSE)
      .flag("iconic", IsIconic(window) != FALSE)
      .flag("zoomed", IsZoomed(window) != FALSE)
      .flag("foreground", GetForegroundWindow() == window)
      .flag("overlapped_window", (style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW)
      .flag("class_icon", GetClassLongPtrW(window, GCLP_HICON) != 0)
      .flag("class_small_icon", GetClassLongPtrW(window, GCLP_HICONSM) != 0)
      .number("colour", colour == CLR_INVALID ? -1 : static_cast<long long>(colour))
      .text("centre_class", centre_class)
      .print();
  return 0;
}

// Wine answers WM_GETICON only inside the window's own process, so the caption icon is read off
// the screen: the pixels of the caption's left end that have the icon's two exact colours.
int caption_icon(std::span<const std::wstring_view> args) {
  if (args.size() != 1) return 2;
  HWND window = find_window(args[0]);
  if (window == nullptr) return missing(args[0]);
  RECT outer{};
  GetWindowRect(window, &outer);
  POINT client_origin{0, 0};
  ClientToScreen(window, &client_origin);

  constexpr COLORREF square_colour = RGB(0x18, 0x32, 0x59);
  constexpr COLORREF light_bar_colour = RGB(0xB6, 0xD2, 0xFB);
  long long square = 0;
  long long light_bar = 0;
  HDC screen = GetDC(nullptr);
  for (LONG y = outer.top; y < client_origin.y; ++y) {
    for (LONG x = outer.left; x < outer.left + 48; ++x) {
      const COLORREF pixel = GetPixel(screen, x, y);
      square += pixel == square_colour ? 1 : 0;
      light_bar += pixel == light_bar_colour ? 1 : 0;
    }
  }
  ReleaseDC(nullptr, screen);
  JsonWriter{}.number("square_pixels", square).number("light_bar_pixels", light_bar).print();
  return 0;
}

// The screen's pixel at a point of the window's client area, as the user sees it there.
int client_pixel(std::span<const std::wstring_view> args) {
  if (args.size() != 3) return 2;
  HWND window = find_window(args[0]);
  if (window == nullptr) return missing(args[0]);
  POINT point{static_cast<LONG>(parse_number(args[1])), static_cast<LONG>(parse_number(args[2]))};
  ClientToScreen(window, &point);
  HDC screen = GetDC(nullptr);
  const COLORREF pixel = GetPixel(screen, point.x, point.y);
  ReleaseDC(nullptr, screen);
  JsonWriter{}
      .number("red", GetRValue(pixel))
      .number("green", GetGValue(pixel))
      .number("blue", GetBValue(pixel))
      .print();
  return 0;
}

// The window's visible static control (its status line, shown where the web view would be): its
// text, and where the screen shows it drawn: the box, relative to the control, of the pixels
// whose colour differs from the control's top-left corner (its background).
int status_line(std::span<const std::wstring_view> args) {
  if (args.size() != 1) return 2;
  HWND window = find_window(args[0]);
  if (window == nullptr) return missing(args[0]);
  HWND line = nullptr;
  for (HWND child = FindWindowExW(window, nullptr, L"Static", nullptr); child != nullptr;
       child = FindWindowExW(window, child, L"Static", nullptr)) {
    if (IsWindowVisible(child)) {
      line = child;
      break;
    }
  }
  if (line == nullptr) {
    JsonWriter{}.flag("shown", false).print();
    return 0;
  }
  RECT area{};
  GetWindowRect(line, &area);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;

  // The screen copied at once into 32-bit pixels, top row first.
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  const win32_support::WindowDc screen{nullptr};
  const MemoryDc memory{CreateCompatibleDC(screen.get())};
  void* bits = nullptr;
  const win32_support::UniqueBitmap bitmap{
      CreateDIBSection(screen.get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0)};
  long long ink = 0;
  LONG left = width, top = height, right = -1, bottom = -1;
  if (memory && bitmap && width > 0 && height > 0) {
    HGDIOBJ previous = SelectObject(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, width, height, screen.get(), area.left, area.top, SRCCOPY);
    SelectObject(memory.get(), previous);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    const std::uint32_t background = pixels[0] & 0x00FFFFFFu;
    for (LONG y = 0; y < height; ++y) {
      for (LONG x = 0; x < width; ++x) {
        const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x);
        if ((pixels[at] & 0x00FFFFFFu) == background) continue;
        ++ink;
        left = x < left ? x : left;
        right = x > right ? x : right;
        top = y < top ? y : top;
        bottom = y > bottom ? y : bottom;
      }
    }
  }
  RECT client{};
  GetClientRect(window, &client);
  JsonWriter{}
      .flag("shown", true)
      .text("text", window_title(line))
      .number("width", width)
      .number("height", height)
      .number("client_width", client.right)
      .number("client_height", client.bottom)
      .number("ink", ink)
      .number("ink_left", left)
      .number("ink_top", top)
      .number("ink_right", right)
      .number("ink_bottom", bottom)
      .print();
  return 0;
}

int resize_window(std::span<const std::wstring_view> args) {
  if (args.size() != 3) return 2;
  HWND window = find_window(args[0]);
  if (window == nullptr) return missing(args[0]);
  SetWindowPos(window, nullptr, 0, 0, static_cast<int>(parse_number(args[1])),
               static_cast<int>(parse_number(args[2])), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client{};
  GetClientRect(window, &client);
  JsonWriter{}.number("client_width", client.right).number("client_height", client.bottom).print();
  return 0;
}

int minimise_window(std::span<const std::wstring_view> args) {
  if (args.size() != 1) return 2;
  HWND window = find_window(args[0]);
  if (window == nullptr) return missing(args[0]);
  ShowWindow(window, SW_MINIMIZE);
  const bool iconic = wait_until(message_timeout_ms, [&] { return IsIconic(window) != FALSE; });
  JsonWriter{}.flag("iconic", iconic).print();
  return iconic ? 0 : 1;
}

// "restore" (SW_RESTORE: a window minimised from maximised comes back maximised) or "maximise".
int show_window(std::span<const std::wstring_view> args) {
  if (args.size() != 2 || (args[1] != L"restore" && args[1] != L"maximise")) return 2;
  HWND window = find_window(args[0]);
  if (window == nullptr) return missing(args[0]);
  const bool maximise = args[1] == L"maximise";
  ShowWindow(window, maximise ? SW_MAXIMIZE : SW_RESTORE);
  const bool shown = wait_until(message_timeout_ms, [&] {
    return IsIconic(window) == FALSE && (!maximise || IsZoomed(window) != FALSE);
  });
  JsonWriter{}.flag("shown", shown).flag("zoomed", IsZoomed(window) != FALSE).print();
  return shown ? 0 : 1;
}

// Whether `window` lies above `other` in the z-order (both top-level).
bool above(HWND window, HWND other) {
  for (HWND next = GetWindow(window, GW_HWNDNEXT); next != nullptr;
       next = GetWindow(next, GW_HWNDNEXT)) {
    if (next == other) return true;
  }
  return false;
}

// A dialog (a message box or a task dialog, "#32770") with that title: whether the user sees it,
// which window owns it, and whether it is in front of its owner and has the foreground.
int dialog_info(std::span<const std::wstring_view> args) {
  if (args.size() != 1) return 2;
  const std::wstring title(args[0]);
  const HWND dialog = FindWindowW(L"#32770", title.c_str());
  if (dialog == nullptr) return missing(args[0]);
  const HWND owner = GetWindow(dialog, GW_OWNER);
  wchar_t owner_class[64] = {};
  if (owner != nullptr) GetClassNameW(owner, owner_class, 64);
  JsonWriter{}
      .flag("found", true)
      .flag("visible", IsWindowVisible(dialog) != FALSE)
      .flag("owned", owner != nullptr)
      .text("owner_title", owner != nullptr ? window_title(owner) : std::wstring{})
      .text("owner_class", owner_class)
      .flag("owner_iconic", owner != nullptr && IsIconic(owner) != FALSE)
      .flag("above_owner", owner != nullptr && above(dialog, owner))
      .flag("foreground", GetForegroundWindow() == dialog)

      .print();
  return 0;
}

struct OpenMenus {
  DWORD thread = 0;
  std::vector<HWND> menus;
};

// The visible popup menus ("#32768") of the window's thread: its window menu, when open.
std::vector<HWND> open_menus(HWND window) {
  OpenMenus found{GetWindowThreadProcessId(window, nullptr), {}};
  EnumWindows(
      [](HWND candidate, LPARAM context) -> BOOL {
        auto& open = *reinterpret_cast<OpenMenus*>(context);
        wchar_t name[16] = {};
        GetClassNameW(candidate, name, 16);
        if (CompareStringOrdinal(name, -1, L"#32768", -1, TRUE) == CSTR_EQUAL &&
            IsWindowVisible(candidate) &&
            GetWindowThreadProcessId(candidate, nullptr) == open.thread) {
          open.menus.push_back(candidate);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found.menus;
}

// Waits for a popup menu of the window's thread (its window menu), reports how many are open,
// then presses Escape, as the user leaves the menu, and waits until none is.
int window_menu(std::span<const std::wstring_view> args) {
  if (args.size() != 2) return 2;
  HWND window = find_window(args[0]);
  if (window == nullptr) return missing(args[0]);
  std::vector<HWND> menus;
  const bool opened = wait_until(parse_number(args[1]), [&] {
    menus = open_menus(window);
    return !menus.empty();
  });
  if (!opened) {
    JsonWriter{}.flag("opened", false).print();
    return 1;
  }
  const auto count = static_cast<long long>(menus.size());
  // The menu's loop reads the keyboard from its thread's queue.
  PostMessageW(menus.front(), WM_KEYDOWN, VK_ESCAPE, 1);
  PostMessageW(menus.front(), WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001));
  const bool closed = wait_until(message_timeout_ms, [&] { return open_menus(window).empty(); });
  JsonWriter{}.flag("opened", true).number("menus", count).flag("closed", closed).print();
  return closed ? 0 : 1;
}

int close_window(std::span<const std::wstring_view> args) {
  if (args.size() != 1) return 2;
  HWND window = find_window(args[0]);
  if (window == nullptr) return missing(args[0]);
  JsonWriter{}.flag("posted", PostMessageW(window, WM_CLOSE, 0, 0) != FALSE).print();
  return 0;
}

// What Windows sends at log-off: the query, then the end of the session. The program may end
// while it handles the second message, so neither send waits without a timeout.
int end_session(std::span<const std::wstring_view> args) {
  if (args.size() != 1) return 2;
  HWND window = find_window(args[0]);
  if (window == nullptr) return missing(args[0]);
  const LRESULT may_end = query(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                      message_timeout_ms, &ignored);
  JsonWriter{}.flag("query_answer", may_end != 0).print();
  return 0;
}

}  // namespace larkomir::test_helper
