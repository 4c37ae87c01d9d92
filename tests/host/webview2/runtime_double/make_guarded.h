// How the double makes its objects: each a Guarded<Object> (generated/stubs.h), so that every
// method of its interface chain passes the object's admit first.
#pragma once

#include <wrl/client.h>

#include <utility>

#include "generated/stubs.h"
#include "webview2/abi/make_com_object.h"

namespace larkomir::webview2::runtime_double {

// One of the double's objects, owned by the returned pointer through its first reference.
template <class Object, class... Args>
Microsoft::WRL::ComPtr<Object> make_guarded(Args&&... args) {
  return abi::make_com_object<Guarded<Object>, Object>(std::forward<Args>(args)...);
}

}  // namespace larkomir::webview2::runtime_double
