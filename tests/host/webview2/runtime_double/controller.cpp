/*
 * Backs one controller with a real child window and a web view, and logs the calls made on it. The
 * constructor wires the web view's crash and key callbacks to this object and creates the window;
 * the setters then store a value and, where it shows, pass it on to the window or web view. Calls
 * are judged by admit, which depends on closed_ and on the parent window still existing. Close
 * sets closed_, destroys the window and lets go of the web view, so later code has to allow for
 * view_ and web_view_ being null.
 */
#include "controller.h"

#include <string>
#include <string_view>
#include <utility>

#include "accelerator_key_pressed_args.h"
#include "call_log.h"
#include "closed_state.h"
#include "describe.h"
#include "page_drag.h"
#include "page_window.h"
#include "script.h"

namespace larkomir::webview2::runtime_double {

Controller::Controller(HWND parent, COREWEBVIEW2_COLOR background,
                       std::function<void()> browser_exited)
    : parent_(parent), background_(background) {
  // web_view_ already exists here, because its default member initializer runs before the
  // constructor body.
  web_view_->set_parent(parent);
  web_view_->on_browser_crash([this] { closed_ = true; }, std::move(browser_exited));
  web_view_->on_accelerator_key([this](COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtual_key,
                                       const COREWEBVIEW2_PHYSICAL_KEY_STATUS& status) {
    return raise_accelerator_key(kind, virtual_key, status);
  });
  // The real runtime shows the page in a child window of the parent; so does the double.
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = view_procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = page_class;
  // With a second controller this registration fails because the class exists; the result is
  // ignored since CreateWindowExW finds the class by name.
  RegisterClassW(&window_class);
  view_ = CreateWindowExW(0, window_class.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                          parent, nullptr, window_class.hInstance, nullptr);
  if (view_ != nullptr) {
    // The window carries its colour in its user data, so put_DefaultBackgroundColor has to update
    // this slot as well as background_.
    SetWindowLongPtrW(view_, GWLP_USERDATA, colorref(background_));
    // The lambda reads the member when it is called, so a later put_AllowExternalDrop counts
    // without registering again.
    register_page_drop_target(view_, [this] { return allow_external_drop_ != FALSE; });
  }
}

Controller::~Controller() {
  // The web view is reference-counted and can outlive this object, while its key callback captures
  // this.
  if (web_view_) web_view_->on_accelerator_key({});
  // Destroying the parent destroys its child windows too, so view_ may hold a handle that is no
  // longer a window.
  if (view_ != nullptr && IsWindow(view_) != FALSE) DestroyWindow(view_);
}

HRESULT STDMETHODCALLTYPE Controller::QueryInterface(REFIID iid, void** object) {
  static const IID versions[] = {
      __uuidof(ICoreWebView2Controller), __uuidof(ICoreWebView2Controller2),
      __uuidof(ICoreWebView2Controller3), __uuidof(ICoreWebView2Controller4)};
  for (int version = 0; version < 4; ++version) {
    if (iid == versions[version]) {
      // The index starts at 0 and the scripted version at 1: with version 2, indexes 0 and 1 are
      // answered, while index 2 breaks out and ends in E_NOINTERFACE with a null object.
      if (version >= script().controller_version) break;
      return answer(iid, object, {iid});
    }
  }
  if (iid == IID_IUnknown) return answer(iid, object, {});
  if (object != nullptr) *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT Controller::admit(const char* method) {
  if (const HRESULT refused = DoubleObject::admit(method); FAILED(refused)) return refused;
  // Close is let through by its exact name, so a host can still close a controller whose parent
  // has gone or whose browser crashed.
  if ((closed_ || IsWindow(parent_) == FALSE) &&
      std::string_view{method} != "ICoreWebView2Controller::Close") {
    return refused_when_closed(method);
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Controller::get_IsVisible(BOOL* visible) {
  log_call("ICoreWebView2Controller::get_IsVisible");
  *visible = visible_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Controller::put_IsVisible(BOOL visible) {
  log_call("ICoreWebView2Controller::put_IsVisible " + flag(visible));
  // The call is logged before this check, so a refused call leaves two lines, and visible_ keeps
  // its former value.
  if (const HRESULT refused = refused_while_hidden("ICoreWebView2Controller::put_IsVisible");
      FAILED(refused)) {
    return refused;
  }
  visible_ = visible;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Controller::get_Bounds(RECT* bounds) {
  log_call("ICoreWebView2Controller::get_Bounds");
  *bounds = bounds_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Controller::put_Bounds(RECT bounds) {
  log_call("ICoreWebView2Controller::put_Bounds " + std::to_string(bounds.left) + " " +
           std::to_string(bounds.top) + " " + std::to_string(bounds.right) + " " +
           std::to_string(bounds.bottom));
  if (const HRESULT refused = refused_while_hidden("ICoreWebView2Controller::put_Bounds");
      FAILED(refused)) {
    return refused;
  }
  bounds_ = bounds;
  if (view_ != nullptr) {
    // RECT holds edges but MoveWindow wants a size: 10, 20, 110, 70 becomes a window of 100 by 50
    // at 10, 20.
    MoveWindow(view_, bounds.left, bounds.top, bounds.right - bounds.left,
               bounds.bottom - bounds.top, TRUE);
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  log_call("ICoreWebView2Controller::MoveFocus " + std::to_string(static_cast<int>(reason)));
  // The runtime's SetFocus is refused while the top-level window is disabled (a modal dialog)
  // or minimised.
  const HWND top = GetAncestor(parent_, GA_ROOT);
  if (top != nullptr && (IsIconic(top) != FALSE || IsWindowEnabled(top) == FALSE)) {
    log_call("ICoreWebView2Controller::MoveFocus refused: E_INVALIDARG");
    return E_INVALIDARG;
  }
  if (view_ != nullptr) SetFocus(view_);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Controller::get_ParentWindow(HWND* parent) {
  log_call("ICoreWebView2Controller::get_ParentWindow");
  *parent = parent_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Controller::NotifyParentWindowPositionChanged() {
  log_call("ICoreWebView2Controller::NotifyParentWindowPositionChanged");
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Controller::Close() {
  log_call("ICoreWebView2Controller::Close");
  // Set first, so that a key arriving while the window and web view are torn down is turned away
  // by raise_accelerator_key. A repeated Close finds both pointers null and only logs.
  closed_ = true;
  if (view_ != nullptr) DestroyWindow(view_);
  view_ = nullptr;
  if (web_view_) {
    web_view_->close();
    web_view_->on_browser_crash({}, {});
    web_view_->on_accelerator_key({});
  }
  web_view_.Reset();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Controller::get_CoreWebView2(ICoreWebView2** web_view) {
  log_call("ICoreWebView2Controller::get_CoreWebView2");
  if (web_view == nullptr) return E_POINTER;
  *web_view = nullptr;
  // Needs a live web_view_: Close resets it, and admit is what refuses calls on a closed
  // controller. The caller receives its own reference and must release it.
  return web_view_->QueryInterface(IID_PPV_ARGS(web_view));
}

HRESULT STDMETHODCALLTYPE Controller::get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) {
  log_call("ICoreWebView2Controller2::get_DefaultBackgroundColor");
  *color = background_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Controller::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) {
  log_call("ICoreWebView2Controller2::put_DefaultBackgroundColor " + color_text(color));
  background_ = color;
  // The colour lives in three places: background_, the web view's engine and the window's user
  // data. The invalidation asks for an erase, so the new colour appears without waiting for a
  // resize.
  if (web_view_) web_view_->engine_background(color);
  if (view_ != nullptr) {
    SetWindowLongPtrW(view_, GWLP_USERDATA, colorref(color));
    InvalidateRect(view_, nullptr, TRUE);
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Controller::get_AllowExternalDrop(BOOL* value) {
  log_call("ICoreWebView2Controller4::get_AllowExternalDrop");
  *value = allow_external_drop_;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Controller::put_AllowExternalDrop(BOOL value) {
  log_call("ICoreWebView2Controller4::put_AllowExternalDrop " + flag(value));
  allow_external_drop_ = value;
  return S_OK;
}

namespace {

constexpr RaisedEvent<ICoreWebView2AcceleratorKeyPressedEventHandler> accelerator_key_pressed{
    "ICoreWebView2Controller::add_AcceleratorKeyPressed"};
// Names the events this class raises, by their add method; an event raised by new code here
// belongs in this array too.
constexpr const char* raised[] = {accelerator_key_pressed.add_method};

}  // namespace

std::span<const char* const> Controller::raised_events() const {
  return raised;
}

HRESULT Controller::refused_while_hidden(const char* method) const {
  const HRESULT reading = script().hidden_parent_result;
  // A success code in the script means hidden parents are accepted, so the window state is not
  // looked at.
  if (SUCCEEDED(reading)) return S_OK;
  // Visibility and minimising are judged on the root window, since parent_ may itself be a child.
  // Without a root the call is accepted.
  const HWND top = GetAncestor(parent_, GA_ROOT);
  if (top == nullptr || (IsWindowVisible(top) != FALSE && IsIconic(top) == FALSE)) return S_OK;
  log_call(std::string{method} + " refused while hidden: " + hresult_text(reading));
  return reading;
}

bool Controller::raise_accelerator_key(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT virtual_key,
                                       const COREWEBVIEW2_PHYSICAL_KEY_STATUS& status) {
  if (closed_) return false;
  auto args = make_guarded<AcceleratorKeyPressedArgs>(kind, virtual_key, status);
  // Each handler runs even after an earlier one has marked the key handled, and they share one
  // args object, so the result is read only after the loop.
  for (const auto& handler : handlers(accelerator_key_pressed)) {
    handler->Invoke(this, args.Get());
  }
  log_call("AcceleratorKeyPressed handled " + flag(args->handled()));
  return args->handled() != FALSE;
}

}  // namespace larkomir::webview2::runtime_double
