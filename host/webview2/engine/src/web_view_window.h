// The child window that holds the web view: it fills the main window's client area, follows it
// when the main window is resized, and hands its size to the controller as the web view's bounds.
// Before the page has painted (and if the runtime ever destroys its own windows) it shows the
// window's background colour.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <expected>
#include <memory>
#include <optional>

#include "host/error.h"
#include "host/geometry.h"
#include "webview2/abi/interfaces.h"
#include "win32_support/owners.h"

namespace larkomir::webview2::engine {

class WebViewWindow {
 public:
  // Creates the child window, hidden, in `parent`'s client area and subclasses `parent`
  // (SetWindowSubclass) to follow its WM_SIZE, WM_MOVE and WM_SETFOCUS.
  [[nodiscard]] static std::expected<std::unique_ptr<WebViewWindow>, host::Error> create(
      HWND parent, std::optional<host::Color> background);

  WebViewWindow(const WebViewWindow&) = delete;
  WebViewWindow& operator=(const WebViewWindow&) = delete;
  // Removes the subclass and destroys the child window, if they are still there. Detach the
  // controller first.
  ~WebViewWindow();

  [[nodiscard]] HWND handle() const noexcept { return child_; }

  // Shows the child window; from now on the controller's bounds follow its client area; sets them
  // once now.
  [[nodiscard]] HRESULT attach(Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller);
  void detach() noexcept { controller_.Reset(); }

 private:
  WebViewWindow(HWND parent, HBRUSH background) noexcept
      : parent_(parent), background_(background) {}

  static LRESULT CALLBACK child_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK parent_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                           UINT_PTR id, DWORD_PTR self);

  [[nodiscard]] HRESULT fit_controller() const;
  // put_IsVisible when the page's visibility changes; a failure is a warning.
  void show_page(bool visible);
  void fill_parent() const;

  HWND parent_;
  HWND child_ = nullptr;
  win32_support::UniqueBrush background_;
  bool subclassed_ = false;
  bool page_visible_ = true;  // the controller's IsVisible, TRUE when created
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
};

}  // namespace larkomir::webview2::engine
