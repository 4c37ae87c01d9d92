// Reference counting, the count of live objects (live_objects.h), QueryInterface and the check
// every call passes first (admit, run by Guarded<Object> from the generated stubs) for the double's
// objects.
#pragma once

#include <windows.h>

#include <initializer_list>

#include "live_objects.h"
#include "script.h"
#include "thread_affinity.h"

namespace larkomir::webview2::runtime_double {

template <class Stub>
class DoubleObject : public Stub {
 public:
  DoubleObject() { object_created(Stub::counted_interface); }
  DoubleObject(const DoubleObject&) = delete;
  DoubleObject& operator=(const DoubleObject&) = delete;
  virtual ~DoubleObject() { object_ended(Stub::counted_interface); }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Every method of the object's interfaces asks this first; an object with a state that refuses
  // calls (closed) hides it with its own, which asks this one too. A method the script refuses
  // fails here.
  HRESULT admit(const char* method) {
    if (const HRESULT refused = admit_calling_thread(method); FAILED(refused)) return refused;
    return scripted_refusal(method);
  }

  // Answers the IIDs the object implements (all in one vtable chain) and IUnknown.
  HRESULT answer(REFIID iid, void** object, std::initializer_list<IID> implemented) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown) {
      *object = static_cast<Stub*>(this);
    }
    for (const auto& candidate : implemented) {
      if (iid == candidate) *object = static_cast<Stub*>(this);
    }
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

 private:
  ULONG references_ = 1;  // single-threaded, as the real runtime's objects
};

}  // namespace larkomir::webview2::runtime_double
