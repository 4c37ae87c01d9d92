/*
 * Runs real OLE drags over a page window and logs what came of them. A drag starter records the
 * origin in shared state, then DoDragDrop queries the drop source and calls the drop target
 * registered for the window under the cursor. That target masks the allowed effects by origin and
 * passes the page's own drags, in client coordinates, to the sink stored for that window.
 * Registration must come before a drag for the target to be reached.
 */
#include "page_drag.h"

#include <ole2.h>
#include <wrl/client.h>

#include <map>
#include <string>
#include <utility>

#include "call_log.h"
#include "webview2/abi/com_object.h"
#include "webview2/abi/make_com_object.h"

namespace larkomir::webview2::runtime_double {
namespace {

// Where the drag in progress started.
DragOrigin drag_origin = DragOrigin::page;

std::map<HWND, PageDragSink>& drag_sinks() {
  static std::map<HWND, PageDragSink> sinks;
  return sinks;
}

// The page's own drag reaches the page through its sink (engine mode).
void to_page(HWND page, const char* type, POINTL at) {
  // A drag from outside stops here, so the sink never hears of it, even when its drop is accepted.
  if (drag_origin != DragOrigin::page) return;
  const auto sink = drag_sinks().find(page);
  if (sink == drag_sinks().end()) return;
  // OLE reports screen coordinates while the sink takes client ones: with the client area's corner
  // at (100, 50), a drag at (130, 70) arrives as (30, 20).
  POINT client{at.x, at.y};
  ScreenToClient(page, &client);
  sink->second(type, client);
}

class PageDropTarget final : public abi::ComObject<IDropTarget> {
 public:
  PageDropTarget(HWND page, std::function<bool()> external_drops_allowed)
      : page_(page), external_drops_allowed_(std::move(external_drops_allowed)) {}

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL at, DWORD* effect) override {
    log_call("page drop target: DragEnter");
    take(effect);
    to_page(page_, "dragEnter", at);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL at, DWORD* effect) override {
    take(effect);
    to_page(page_, "dragOver", at);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    log_call("page drop target: DragLeave");
    // DragLeave brings no position. The zero point is still converted from screen coordinates, so
    // the sink must not read a place from a cancel.
    to_page(page_, "dragCancel", POINTL{0, 0});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL at, DWORD* effect) override {
    take(effect);
    // A refused drop, or one without an effect to answer in, is neither logged as received nor
    // passed to the sink.
    if (effect != nullptr && *effect != DROPEFFECT_NONE) {
      log_call("page drop target: the page received a drop");
      to_page(page_, "drop", at);
    }
    return S_OK;
  }

 private:
  // On entry the effect holds what the source permits, and masking can only narrow it: copy and
  // link (1 | 4) becomes copy (1), and a refusal leaves 0. The callback is asked afresh on each
  // call, but only for outside drags, where it must be callable.
  void take(DWORD* effect) const {
    if (effect == nullptr) return;
    const bool allowed = drag_origin == DragOrigin::page || external_drops_allowed_();
    *effect &= allowed ? DROPEFFECT_MOVE | DROPEFFECT_COPY : DROPEFFECT_NONE;
  }

  HWND page_;
  std::function<bool()> external_drops_allowed_;
};

// Lets go at once, so that the drop lands where the drag started, or once the user lets go of the
// left button.
class PageDropSource final : public abi::ComObject<IDropSource> {
 public:
  explicit PageDropSource(bool follows_mouse) : follows_mouse_(follows_mouse) {}

  // Escape wins over the button state. Without mouse following, the first query already answers
  // with a drop.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    if (follows_mouse_ && (keys & MK_LBUTTON) != 0) return S_OK;
    return DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  bool follows_mouse_;
};

// What a page drags inside itself is the page's own (a list item, a selection): no file, no format
// a host would read.
class PageDragData final : public abi::ComObject<IDataObject> {
 public:
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    // The pointer is cleared even on failure, so that a caller cleaning up does not free a stray
    // device description.
    if (out != nullptr) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** formats) override {
    if (formats != nullptr) *formats = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
};

}  // namespace

void register_page_drop_target(HWND page, std::function<bool()> external_drops_allowed) {
  const auto target =
      abi::make_com_object<PageDropTarget, IDropTarget>(page, std::move(external_drops_allowed));
  // OLE keeps its own reference to the target until it is revoked, so the local one may go at
  // return.
  const HRESULT result = RegisterDragDrop(page, target.Get());
  log_call("page drop target registered -> " + hresult_text(result));
}

void revoke_page_drop_target(HWND page) noexcept {
  RevokeDragDrop(page);
  // Forgetting the sink keeps a later window with the same handle from inheriting it.
  drag_sinks().erase(page);
}

void set_page_drag_sink(HWND page, PageDragSink sink) {
  // An empty sink unregisters the page, so the map holds only callable sinks and to_page can call
  // them unchecked.
  if (sink) {
    drag_sinks()[page] = std::move(sink);
  } else {
    drag_sinks().erase(page);
  }
}

// Blocks in OLE's drag loop until the left button is up or Escape is pressed. Success needs both
// the drop result and a remaining effect, since a drop alone does not show that the target
// accepted it.
bool drag_from_page() {
  drag_origin = DragOrigin::page;
  const auto data = abi::make_com_object<PageDragData, IDataObject>();
  const auto source = abi::make_com_object<PageDropSource, IDropSource>(true);
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result =
      DoDragDrop(data.Get(), source.Get(), DROPEFFECT_MOVE | DROPEFFECT_COPY, &effect);
  const bool dropped = result == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE;
  log_call(std::string{"engine: the page's drag "} + (dropped ? "dropped" : "refused") + " (" +
           hresult_text(result) + ", effect " + std::to_string(effect) + ")");
  return dropped;
}

void drag_onto_page(HWND page, DragOrigin origin) {
  // Set before DoDragDrop, because the target reads it during that call.
  drag_origin = origin;
  RECT area{};
  GetWindowRect(page, &area);
  // OLE finds the target under the cursor, so the page's centre must not be covered: a window from
  // (100, 50) to (500, 350) puts the cursor at (300, 200).
  SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2);
  const auto data = abi::make_com_object<PageDragData, IDataObject>();
  const auto source = abi::make_com_object<PageDropSource, IDropSource>(false);
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result =
      DoDragDrop(data.Get(), source.Get(), DROPEFFECT_MOVE | DROPEFFECT_COPY, &effect);
  log_call(std::string{origin == DragOrigin::page ? "DragInside " : "DragFromOutside "} +
           (result == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE ? "dropped" : "refused") + " (" +
           hresult_text(result) + ", effect " + std::to_string(effect) + ")");
}

}  // namespace larkomir::webview2::runtime_double
