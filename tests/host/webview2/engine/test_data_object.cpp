/*
 * Offers dragged content through a small COM data object: a list of file paths as CF_HDROP, or a
 * fixed piece of text as CF_UNICODETEXT. The chosen offer decides the single format that is
 * accepted, and GetData asks QueryGetData first so the two agree. Each successful GetData builds a
 * new global memory block, which then belongs to the receiver.
 */
#include "test_data_object.h"

#include <atomic>
#include <cstring>

#include "webview2/abi/make_com_object.h"

namespace larkomir::webview2::engine::test {
namespace {

// The DROPFILES block followed by the double-NUL-terminated list, as the shell writes it.
HGLOBAL drop_files_block(Offer offer, const std::vector<std::wstring>& paths) {
  std::vector<char> list;
  for (const auto& path : paths) {
    if (offer == Offer::wide_hdrop) {
      const auto* bytes = reinterpret_cast<const char*>(path.c_str());
      // Takes the terminating NUL along: a path of 4 characters adds (4 + 1) * 2 = 10 bytes.
      list.insert(list.end(), bytes, bytes + (path.size() + 1) * sizeof(wchar_t));
    } else {
      for (wchar_t unit : path) list.push_back(static_cast<char>(unit));  // ASCII paths only
      list.push_back('\0');
    }
  }
  // One more NUL of the list's character width marks the end of the list, 2 bytes for wide and 1
  // for ANSI.
  list.insert(list.end(), offer == Offer::wide_hdrop ? sizeof(wchar_t) : 1, '\0');

  const HGLOBAL memory =
      GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + list.size());
  // GetData turns this null into E_OUTOFMEMORY.
  if (memory == nullptr) return nullptr;
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  // Offset from the start of the block to the first path, so the list must be copied directly
  // behind the header.
  header->pFiles = sizeof(DROPFILES);
  header->fWide = offer == Offer::wide_hdrop ? TRUE : FALSE;
  std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(), list.size());
  GlobalUnlock(memory);
  return memory;
}

// COM objects end through Release, never through a pointer to the interface: mingw-w64's
// interfaces have a public non-virtual destructor that g++ would warn about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class DataObject final : public IDataObject {
 public:
  DataObject(Offer offer, std::vector<std::wstring> paths)
      : offer_(offer), paths_(std::move(paths)) {}
  virtual ~DataObject() = default;

  // Only the two interfaces this object has are answered, and a successful answer adds a reference
  // for the caller.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
      *object = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The decremented value is kept in a local because references_ is gone once the object has
    // deleted itself.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (format == nullptr || medium == nullptr) return E_INVALIDARG;
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    *medium = STGMEDIUM{};
    // The cleared medium has no pUnkForRelease, so ReleaseStgMedium frees the block itself and the
    // receiver needs no help from this object.
    medium->tymed = TYMED_HGLOBAL;
    if (format->cfFormat == CF_HDROP) {
      medium->hGlobal = drop_files_block(offer_, paths_);
    } else {
      static constexpr wchar_t text[] = L"dragged text";
      medium->hGlobal = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
      if (medium->hGlobal != nullptr) {
        std::memcpy(GlobalLock(medium->hGlobal), text, sizeof text);
        GlobalUnlock(medium->hGlobal);
      }
    }
    return medium->hGlobal == nullptr ? E_OUTOFMEMORY : S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    if (format == nullptr) return E_INVALIDARG;
    if ((format->tymed & TYMED_HGLOBAL) == 0) return DV_E_TYMED;
    // Both file offers use the same format; wide and ANSI differ only inside the block, through
    // fWide.
    const CLIPFORMAT offered =
        offer_ == Offer::text_only ? CLIPFORMAT{CF_UNICODETEXT} : CLIPFORMAT{CF_HDROP};
    return format->cfFormat == offered ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out != nullptr) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

 private:
  Offer offer_;
  std::vector<std::wstring> paths_;
  // Starts at 1 for the creator, so the object ends when that reference and each added one are
  // released.
  std::atomic<ULONG> references_{1};
};
#pragma GCC diagnostic pop

}  // namespace

Microsoft::WRL::ComPtr<IDataObject> make_data_object(Offer offer,
                                                     const std::vector<std::wstring>& paths) {
  return abi::make_com_object<DataObject, IDataObject>(offer, paths);
}

}  // namespace larkomir::webview2::engine::test
