// IUnknown for an object of ours that offers one COM interface: a thread-safe reference count, and
// QueryInterface answering IUnknown and that interface. The object ends through Release, starting
// with one reference that the creator adopts (make_com_object.h).
#pragma once

#include <unknwn.h>

#include <atomic>

namespace larkomir::webview2::abi {

// Objects end through Release, never through a pointer to the interface: mingw-w64's interfaces
// have a public non-virtual destructor that g++ would warn about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class Interface>
class ComObject : public Interface {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) final {
    if (object == nullptr) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(Interface)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() final { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() final {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  std::atomic<ULONG> references_{1};
};
#pragma GCC diagnostic pop

}  // namespace larkomir::webview2::abi
