#include "web_view_window.h"

#include <commctrl.h>

#include "failure.h"

namespace larkomir::webview2::engine {
namespace {

constexpr const wchar_t* class_name = L"LarkomirWebViewWindow";
constexpr UINT_PTR subclass_id = 0x4C57;  // any value unique among the parent's subclasses

constexpr std::string_view log_target = "webview2::window";

// Outside the start (a minimise, a resize) a failed call can end nothing: it is checked as its
// class says, and a failure that would have ended the start is logged all the same.
void check_outside_start(host::EngineCall call, std::string_view place, HRESULT result) noexcept {
  if (!check(log_target, call, place, result)) warn_on_failure(log_target, place, result);
}

// Registered once per process; a class that already exists is ours from an earlier web view.
bool register_class(WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.lpszClassName = class_name;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

std::expected<std::unique_ptr<WebViewWindow>, host::Error> WebViewWindow::create(
    HWND parent, std::optional<host::Color> background) {
  if (!register_class(&WebViewWindow::child_procedure)) {
    return std::unexpected(
        web_view_failure("RegisterClassExW (web view window)", HRESULT_FROM_WIN32(GetLastError())));
  }
  HBRUSH brush = nullptr;
  if (background)
    brush = CreateSolidBrush(RGB(background->red, background->green, background->blue));
  std::unique_ptr<WebViewWindow> window{new WebViewWindow(parent, brush)};

  RECT client{};
  GetClientRect(parent, &client);
  window->child_ = CreateWindowExW(0, class_name, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                   0, 0, client.right - client.left, client.bottom - client.top,
                                   parent, nullptr, GetModuleHandleW(nullptr), window.get());
  if (window->child_ == nullptr) {
    return std::unexpected(
        web_view_failure("CreateWindowExW (web view window)", HRESULT_FROM_WIN32(GetLastError())));
  }
  if (SetWindowSubclass(parent, &WebViewWindow::parent_procedure, subclass_id,
                        reinterpret_cast<DWORD_PTR>(window.get())) == FALSE) {
    return std::unexpected(web_view_failure("SetWindowSubclass (main window)", E_FAIL));
  }
  window->subclassed_ = true;
  return window;
}

WebViewWindow::~WebViewWindow() {
  controller_.Reset();
  if (subclassed_) RemoveWindowSubclass(parent_, &WebViewWindow::parent_procedure, subclass_id);
  if (child_ != nullptr) {
    SetWindowLongPtrW(child_, GWLP_USERDATA, 0);
    DestroyWindow(child_);
  }
}

HRESULT WebViewWindow::attach(Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller) {
  controller_ = std::move(controller);
  // Shown only now: a creation that fails (a held data folder, polled every second) leaves the
  // main window's own line in view instead of blinking it away.
  ShowWindow(child_, SW_SHOWNA);
  // Minimised while the engine started: the page starts hidden, and shows on restore.
  if (IsIconic(parent_) != FALSE) show_page(false);
  return fit_controller();
}

void WebViewWindow::show_page(bool visible) {
  if (!controller_ || visible == page_visible_) return;
  page_visible_ = visible;
  check_outside_start(host::EngineCall::visibility, "ICoreWebView2Controller::put_IsVisible",
                      controller_->put_IsVisible(visible ? TRUE : FALSE));
}

HRESULT WebViewWindow::fit_controller() const {
  if (!controller_ || child_ == nullptr) return S_OK;
  RECT bounds{};
  GetClientRect(child_, &bounds);
  return controller_->put_Bounds(bounds);
}

void WebViewWindow::fill_parent() const {
  if (child_ == nullptr) return;
  RECT client{};
  GetClientRect(parent_, &client);
  MoveWindow(child_, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
}

LRESULT CALLBACK WebViewWindow::child_procedure(HWND window, UINT message, WPARAM wparam,
                                                LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<WebViewWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_SIZE:
      // put_Bounds only resizes the engine's own windows; it raises no event of ours.
      check_outside_start(host::EngineCall::bounds, "ICoreWebView2Controller::put_Bounds",
                          self->fit_controller());
      return 0;
    case WM_ERASEBKGND:
      if (self->background_ == nullptr) break;
      {
        RECT area{};
        GetClientRect(window, &area);
        FillRect(reinterpret_cast<HDC>(wparam), &area, self->background_.get());
      }
      return 1;
    case WM_NCDESTROY:
      self->child_ = nullptr;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK WebViewWindow::parent_procedure(HWND window, UINT message, WPARAM wparam,
                                                 LPARAM lparam, UINT_PTR id, DWORD_PTR data) {
  auto* self = reinterpret_cast<WebViewWindow*>(data);
  switch (message) {
    case WM_SIZE:
      // The engine's windows hear nothing of the main window being minimised: a hidden page stops
      // rendering and its timers slow down. Restoring a window that was maximised before it was
      // minimised reports SIZE_MAXIMIZED, not SIZE_RESTORED.
      if (wparam == SIZE_MINIMIZED) {
        self->show_page(false);
        break;
      }
      if (wparam == SIZE_RESTORED || wparam == SIZE_MAXIMIZED) self->show_page(true);
      self->fill_parent();
      break;
    case WM_MOVE:
      // Lets the engine place its pop-ups (select lists, tooltips) next to the moved window.
      if (self->controller_) self->controller_->NotifyParentWindowPositionChanged();
      break;
    case WM_SETFOCUS:
      // The main window itself has nothing to type into: the keyboard goes to the page. MoveFocus
      // may raise the controller's focus events, none of which we subscribe.
      if (self->controller_) {
        self->controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, &WebViewWindow::parent_procedure, id);
      self->subclassed_ = false;
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace larkomir::webview2::engine
