// Creates a COM object and hands its first reference to the returned pointer. Never
// ComPtr::Attach(new ...): mingw-w64 10's Attach adds a reference of its own, so the object (and
// everything it captures) would never end.
#pragma once

#include <wrl/client.h>

#include <utility>

namespace larkomir::webview2::abi {

template <class Object, class Interface = Object, class... Args>
Microsoft::WRL::ComPtr<Interface> make_com_object(Args&&... args) {
  Microsoft::WRL::ComPtr<Interface> owner;
  *owner.GetAddressOf() = new Object(std::forward<Args>(args)...);
  return owner;
}

}  // namespace larkomir::webview2::abi
