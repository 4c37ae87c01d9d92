/*
 * Runs a real OLE drag against a window's registered drop target and logs how it ends. The drag
 * function records the origin in a file-wide variable, centres the cursor and enters DoDragDrop,
 * which calls back into the source and whichever target is registered on the window. The target
 * defined here reads that variable to accept or refuse, so the origin has to be set before the
 * drag starts.
 */
#include "page_drag.h"

#include <ole2.h>
#include <wrl/client.h>

#include <string>
#include <utility>

#include "call_log.h"
#include "webview2/abi/com_object.h"
#include "webview2/abi/make_com_object.h"

namespace larkomir::webview2::runtime_double {
namespace {

// Where the drag in progress started.
DragOrigin drag_origin = DragOrigin::page;

class PageDropTarget final : public abi::ComObject<IDropTarget> {
 public:
  explicit PageDropTarget(std::function<bool()> external_drops_allowed)
      : external_drops_allowed_(std::move(external_drops_allowed)) {}

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    log_call("page drop target: DragEnter");
    take(effect);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    take(effect);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    log_call("page drop target: DragLeave");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    take(effect);
    if (effect != nullptr && *effect != DROPEFFECT_NONE) {
      log_call("page drop target: the page received a drop");
    }
    return S_OK;
  }

 private:
  // On entry `*effect` holds what the source permits; masking can only narrow it. With move and
  // copy offered (3), an accepted drag keeps 3 and a refused one gets 0; a link bit (4) is always
  // cleared.
  void take(DWORD* effect) const {
    if (effect == nullptr) return;
    // The callback is asked on each call and only for outside drags, so a changed setting counts
    // from the next DragOver.
    const bool allowed = drag_origin == DragOrigin::page || external_drops_allowed_();
    *effect &= allowed ? DROPEFFECT_MOVE | DROPEFFECT_COPY : DROPEFFECT_NONE;
  }

  std::function<bool()> external_drops_allowed_;
};

// Lets go at once: the drop lands where the drag started.
class PageDropSource final : public abi::ComObject<IDropSource> {
 public:
  // Escape is tested first. Otherwise the key state is ignored, so no mouse button has to be held
  // down.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
    return escape ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// What a page drags inside itself is the page's own (a list item, a selection): no file, no format
// a host would read.
class PageDragData final : public abi::ComObject<IDataObject> {
 public:
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    // The data object contract wants `ptd` null even when the call fails, or a caller might try to
    // free it.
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
      abi::make_com_object<PageDropTarget, IDropTarget>(std::move(external_drops_allowed));
  // OLE takes its own reference on success, so the target outlives the local pointer until it is
  // revoked.
  const HRESULT result = RegisterDragDrop(page, target.Get());
  log_call("page drop target registered -> " + hresult_text(result));
}

void revoke_page_drop_target(HWND page) noexcept {
  RevokeDragDrop(page);
}

void drag_onto_page(HWND page, DragOrigin origin) {
  drag_origin = origin;
  RECT area{};
  GetWindowRect(page, &area);
  // Both calls use screen coordinates, and OLE looks for the target under the cursor. Edges 100
  // and 500 give 300.
  SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2);
  const auto data = abi::make_com_object<PageDragData, IDataObject>();
  const auto source = abi::make_com_object<PageDropSource, IDropSource>();
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result =
      DoDragDrop(data.Get(), source.Get(), DROPEFFECT_MOVE | DROPEFFECT_COPY, &effect);
  // DRAGDROP_S_DROP only says that the source let go; a refused drag can return it too, with
  // effect 0, so both are checked.
  log_call(std::string{origin == DragOrigin::page ? "DragInside " : "DragFromOutside "} +
           (result == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE ? "dropped" : "refused") + " (" +
           hresult_text(result) + ", effect " + std::to_string(effect) + ")");
}

}  // namespace larkomir::webview2::runtime_double
