// The page's window, a child of the controller's parent. Until a page paints, the real runtime
// fills it with the controller's default background colour (white unless the host sets another);
// the double has no page, so its window always shows that colour. The colour is kept in the
// window's GWLP_USERDATA as a COLORREF.
#pragma once

#include <windows.h>

#include "webview2/abi/interfaces.h"

namespace larkomir::webview2::runtime_double {

// The class of the page's window.
inline constexpr const wchar_t* page_class = L"LarkomirWebView2DoubleView";

LRESULT CALLBACK view_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

[[nodiscard]] COLORREF colorref(const COREWEBVIEW2_COLOR& color);

}  // namespace larkomir::webview2::runtime_double
