/*
 * Paints the page's window in one flat colour read from the window itself, and withdraws its drop
 * target when it is destroyed.
 */
#include "page_window.h"

#include "page_drag.h"

namespace larkomir::webview2::runtime_double {

LRESULT CALLBACK view_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY:
      // OLE wants a drop target revoked before its window goes (Close, or the parent destroyed).
      revoke_page_drop_target(window);
      return 0;
    case WM_ERASEBKGND: {
      RECT area{};
      GetClientRect(window, &area);
      const HBRUSH brush =
          CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA)));
      FillRect(reinterpret_cast<HDC>(wparam), &area, brush);
      DeleteObject(brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint has the background erased and marks the area as painted; without it WM_PAINT
      // would keep coming.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// A COLORREF has no alpha, so the colour's is dropped.
COLORREF colorref(const COREWEBVIEW2_COLOR& color) {
  return RGB(color.R, color.G, color.B);
}

}  // namespace larkomir::webview2::runtime_double
