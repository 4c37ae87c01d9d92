// The host's own OLE drop target, registered on every child window of the web view in place of
// the engine's: it reports drags to the host (WebViewEventSink::drag_drop) and refuses every drop
// (DROPEFFECT_NONE), so nothing dragged in reaches the page.
#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <vector>

#include "host/platform.h"

namespace larkomir::webview2::engine {

// The target itself: reports to `events` with positions in `client_window`'s client coordinates
// and answers DROPEFFECT_NONE to every drag.
[[nodiscard]] Microsoft::WRL::ComPtr<IDropTarget> make_drop_target(HWND client_window,
                                                                   host::WebViewEventSink& events);

class DropTargets {
 public:
  DropTargets() = default;
  DropTargets(const DropTargets&) = delete;
  DropTargets& operator=(const DropTargets&) = delete;
  ~DropTargets() { revoke(); }

  // For each child window of `window` at any depth (EnumChildWindows), which holds the web view's
  // window and the engine's own windows inside it: RevokeDragDrop, then RegisterDragDrop with our
  // target. Positions are reported in `window`'s client coordinates. Needs OleInitialize on this
  // thread. A window that refuses (one of another process) is skipped with a warning: OLE then
  // finds our target on the nearest registered ancestor.
  void register_on_children(HWND window, host::WebViewEventSink& events);
  // RevokeDragDrop on every window still there.
  void revoke() noexcept;

 private:
  std::vector<HWND> registered_;
  Microsoft::WRL::ComPtr<IDropTarget> target_;
};

}  // namespace larkomir::webview2::engine
