#include "host_window.h"

#include <algorithm>
#include <limits>

#include "dpi.h"
#include "host/utf16.h"
#include "host/win32/system_error.h"
#include "win32_support/boundary.h"
#include "win32_support/wide_text.h"
#include "window_icon.h"

namespace larkomir::host::win32 {
namespace {

constexpr DWORD window_style = WS_OVERLAPPEDWINDOW;
constexpr DWORD ex_style = 0;
// The status line: a dark grey that reads well on the light background, a little larger than the
// message font's 9 points.
constexpr COLORREF status_text_colour = RGB(0x4A, 0x52, 0x5E);
constexpr int status_font_points = 11;

double scale_of(UINT dpi) {
  return static_cast<double>(dpi) / default_dpi;
}

// The window that CreateWindowExW is creating on this thread. Windows sends WM_GETMINMAXINFO
// before WM_NCCREATE, so the object is found this way before the window can carry it.
thread_local HostWindow* window_being_created = nullptr;

}  // namespace

bool HostWindow::register_class(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = main_window_class;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HostWindow::HostWindow(WindowId id, const WindowSpec& spec, WindowEventSink& events)
    : id_(id),
      events_(&events),
      min_inner_size_(spec.min_inner_size),
      max_inner_size_(spec.max_inner_size) {
  if (spec.background_color) {
    const Color& colour = *spec.background_color;
    background_colour_ = RGB(colour.red, colour.green, colour.blue);
    background_.reset(CreateSolidBrush(background_colour_));
  }
}

std::expected<std::unique_ptr<HostWindow>, Error> HostWindow::create(
    HINSTANCE instance, WindowId id, const WindowSpec& spec,
    const std::optional<CenteredPlacement>& placement, WindowEventSink& events) {
  std::unique_ptr<HostWindow> window(new HostWindow(id, spec, events));

  // The primary monitor's DPI: the one at which the host centred the window.
  const UINT dpi = monitor_dpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  PhysicalSize client = to_physical(
      clamp_inner_size(spec.inner_size, spec.min_inner_size, spec.max_inner_size), scale_of(dpi));
  if (placement) {
    x = placement->position.x;
    y = placement->position.y;
    client = placement->client_size;
  }
  // The window's outer size holds the whole frame, so the client area is exactly `client`.
  const PhysicalSize outer =
      outer_size_for_client(client, window_frame(window_style, ex_style, dpi));

  const std::u16string title = to_utf16(spec.title);
  window->initial_outer_size_ = outer;
  window_being_created = window.get();
  window->window_ = CreateWindowExW(
      ex_style, main_window_class, reinterpret_cast<const wchar_t*>(title.c_str()), window_style, x,
      y, outer.width, outer.height, nullptr, nullptr, instance, nullptr);
  window_being_created = nullptr;
  if (window->window_ == nullptr) {
    return std::unexpected(Error(
        ErrorKind::window, "cannot create the window: " + describe_system_error(GetLastError())));
  }
  window->set_icons(spec);
  // Shown, activated and given the keyboard focus at once.
  ShowWindow(window->window_, SW_SHOWNORMAL);
  SetForegroundWindow(window->window_);
  SetFocus(window->window_);
  UpdateWindow(window->window_);
  return window;
}

void HostWindow::set_icons(const WindowSpec& spec) {
  if (spec.icon) small_icon_ = create_window_icon(*spec.icon);
  if (small_icon_) {
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_.get()));
  }
  // No large icon: the shell takes the program file's icon group instead.
  SendMessageW(window_, WM_SETICON, ICON_BIG, 0);
}

HostWindow::~HostWindow() {
  if (window_ == nullptr) return;
  events_ = nullptr;
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

void HostWindow::destroy() {
  if (window_ != nullptr) DestroyWindow(window_);
}

// What DefWindowProc does with the Alt+Space that reaches the window's own queue: the window menu
// for the keyboard, at the window's corner. Posted, so that its menu loop runs from this window's
// messages and not inside the task that asked for it.
void HostWindow::open_window_menu() {
  if (window_ != nullptr) PostMessageW(window_, WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
}

void HostWindow::show_status_line(std::string_view line) {
  if (window_ == nullptr) return;
  if (line.empty()) {
    if (status_ != nullptr) ShowWindow(status_, SW_HIDE);
    return;
  }
  if (status_ == nullptr) {
    RECT client{};
    GetClientRect(window_, &client);
    status_ = CreateWindowExW(
        0, L"STATIC", L"", WS_CHILD | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, 0, 0, client.right,
        client.bottom, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Without it the window shows its background alone, as it did before the line existed.
    if (status_ == nullptr) return;
    set_status_font();
  }
  SetWindowTextW(status_, win32_support::to_wide(line).c_str());
  ShowWindow(status_, SW_SHOWNA);
}

void HostWindow::set_status_font() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font = metrics.lfMessageFont;
  }
  font.lfHeight = -MulDiv(status_font_points, static_cast<int>(window_dpi(window_)), 72);
  font.lfWidth = 0;
  // The control lets go of the old font before it is deleted.
  UniqueFont created{CreateFontIndirectW(&font)};
  if (!created) return;
  SendMessageW(status_, WM_SETFONT, reinterpret_cast<WPARAM>(created.get()), TRUE);
  status_font_ = std::move(created);
}

LRESULT CALLBACK HostWindow::window_procedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr && window_being_created != nullptr) {
    // The first message of a window that is being created: from here on its object handles them.
    self = window_being_created;
    window_being_created = nullptr;
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return win32_support::window_procedure_boundary(
      "main window procedure", [&] { return self->handle(message, wparam, lparam); });
}

LRESULT HostWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      if (background_) {
        RECT client{};
        GetClientRect(window_, &client);
        FillRect(reinterpret_cast<HDC>(wparam), &client, background_.get());
        return 1;
      }
      break;
    case WM_GETMINMAXINFO:
      keep_size_limits(*reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_SIZE:
      if (status_ != nullptr && wparam != SIZE_MINIMIZED) {
        MoveWindow(status_, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      }
      break;
    case WM_CTLCOLORSTATIC:
      if (status_ != nullptr && reinterpret_cast<HWND>(lparam) == status_ && background_) {
        const auto context = reinterpret_cast<HDC>(wparam);
        SetTextColor(context, status_text_colour);
        SetBkColor(context, background_colour_);
        return reinterpret_cast<LRESULT>(background_.get());
      }
      break;
    case WM_DPICHANGED: {
      // Take the size and place that Windows suggests for the new monitor's DPI.
      const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      if (status_ != nullptr) set_status_font();
      return 0;
    }
    case WM_CLOSE:
      // The host decides; it answers with destroy().
      if (events_ != nullptr) events_->close_requested(id_);
      return 0;
    case WM_ENDSESSION:
      if (wparam != FALSE && events_ != nullptr) events_->session_ending();
      return 0;
    case WM_DESTROY: {
      WindowEventSink* events = events_;
      events_ = nullptr;
      if (events != nullptr) events->destroyed(id_);
      return 0;
    }
    case WM_NCDESTROY: {
      const HWND window = window_;
      window_ = nullptr;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      return DefWindowProcW(window, message, wparam, lparam);
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

// The minimum and maximum inner sizes, in logical pixels, as outer sizes at the window's DPI.
void HostWindow::keep_size_limits(MINMAXINFO& limits) const {
  if (!max_inner_size_) {
    // Windows cuts a window down to the screen's size (SM_CXMAXTRACK, SM_CYMAXTRACK) when it is
    // created or restored; ours keeps its full size and reaches beyond a smaller work area.
    limits.ptMaxTrackSize.x = std::max<LONG>(limits.ptMaxTrackSize.x, initial_outer_size_.width);
    limits.ptMaxTrackSize.y = std::max<LONG>(limits.ptMaxTrackSize.y, initial_outer_size_.height);
  }
  const UINT dpi = window_dpi(window_);
  const Rect frame = window_frame(window_style, ex_style, dpi);
  if (min_inner_size_) {
    const PhysicalSize outer =
        outer_size_for_client(to_physical(*min_inner_size_, scale_of(dpi)), frame);
    limits.ptMinTrackSize = POINT{outer.width, outer.height};
  }
  if (max_inner_size_) {
    const PhysicalSize outer =
        outer_size_for_client(to_physical(*max_inner_size_, scale_of(dpi)), frame);
    limits.ptMaxTrackSize = POINT{outer.width, outer.height};
  }
}

}  // namespace larkomir::host::win32
