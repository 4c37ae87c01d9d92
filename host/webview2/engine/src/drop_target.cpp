#include "drop_target.h"

#include <vector>

#include "failure.h"
#include "webview2/abi/com_object.h"
#include "webview2/abi/make_com_object.h"
#include "webview2/engine/dropped_paths.h"

namespace larkomir::webview2::engine {
namespace {

constexpr std::string_view log_target = "webview2::drop_target";

class DropTarget final : public abi::ComObject<IDropTarget> {
 public:
  DropTarget(HWND client_window, host::WebViewEventSink& events)
      : client_window_(client_window), events_(&events) {}

  // OLE calls these from DoDragDrop's modal loop on this thread. DragOver is given no data
  // object, so the paths collected on entering are kept for it until the drag leaves or drops.
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL point,
                                      DWORD* effect) override {
    dragged_paths_.clear();
    try {
      if (data != nullptr) dragged_paths_ = dropped_file_paths(data);
    } catch (...) {
      // Out of memory while collecting paths: the drag is reported without them.
    }
    return report(host::DragDropKind::enter, dragged_paths_, point, effect);
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL point, DWORD* effect) override {
    return report(host::DragDropKind::over, dragged_paths_, point, effect);
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    dragged_paths_.clear();
    return report(host::DragDropKind::leave, {}, POINTL{}, nullptr);
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
    dragged_paths_.clear();
    std::vector<host::Path> paths;
    try {
      if (data != nullptr) paths = dropped_file_paths(data);
    } catch (...) {
      // As on entering.
    }
    return report(host::DragDropKind::drop, paths, point, effect);
  }

 private:
  HRESULT report(host::DragDropKind kind, const std::vector<host::Path>& paths, POINTL screen,
                 DWORD* effect) {
    if (effect != nullptr) *effect = DROPEFFECT_NONE;
    try {
      host::DragDropEvent event;
      event.kind = kind;
      event.paths = paths;
      if (kind != host::DragDropKind::leave) {
        POINT point{screen.x, screen.y};
        ScreenToClient(client_window_, &point);
        event.position = host::PhysicalPoint{point.x, point.y};
      }
      events_->drag_drop(event);
    } catch (...) {
      // Out of memory while copying the paths: the drag is still refused, only not reported.
    }
    return S_OK;
  }

  HWND client_window_;
  host::WebViewEventSink* events_;
  std::vector<host::Path> dragged_paths_;  // of the drag in progress
};

BOOL CALLBACK collect_child(HWND window, LPARAM data) {
  auto* windows = reinterpret_cast<std::vector<HWND>*>(data);
  try {
    windows->push_back(window);
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

}  // namespace

Microsoft::WRL::ComPtr<IDropTarget> make_drop_target(HWND client_window,
                                                     host::WebViewEventSink& events) {
  return abi::make_com_object<DropTarget, IDropTarget>(client_window, events);
}

void DropTargets::register_on_children(HWND window, host::WebViewEventSink& events) {
  if (!target_) target_ = make_drop_target(window, events);
  std::vector<HWND> children;
  EnumChildWindows(window, &collect_child, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    RevokeDragDrop(child);  // the engine's own target, if it registered one
    if (const HRESULT result = RegisterDragDrop(child, target_.Get()); FAILED(result)) {
      warn_on_failure(log_target, "RegisterDragDrop", result);
      continue;
    }
    registered_.push_back(child);
  }
}

void DropTargets::revoke() noexcept {
  for (HWND window : registered_) {
    if (IsWindow(window) != FALSE) RevokeDragDrop(window);
  }
  registered_.clear();
}

}  // namespace larkomir::webview2::engine
