// An event handler added to a COM event source, removed when the subscription goes: the source
// is kept alive for as long as the handler is registered on it.
#pragma once

#include <eventtoken.h>  // EventRegistrationToken
#include <windows.h>
#include <wrl/client.h>

#include <expected>
#include <new>
#include <utility>

namespace larkomir::win32_support {

class Subscription {
 public:
  Subscription() = default;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& other) noexcept { *this = std::move(other); }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      source_ = std::exchange(other.source_, nullptr);
      remove_ = std::exchange(other.remove_, nullptr);
      token_ = other.token_;
    }
    return *this;
  }
  ~Subscription() { reset(); }

  // Adds `handler` through `add` on `source`; the handler is removed through `remove` when the
  // subscription goes. The failure is add's HRESULT.
  template <typename Source, typename Handler>
  [[nodiscard]] static std::expected<Subscription, HRESULT> add(
      const Microsoft::WRL::ComPtr<Source>& source,
      HRESULT (STDMETHODCALLTYPE Source::*add)(Handler*, EventRegistrationToken*),
      HRESULT (STDMETHODCALLTYPE Source::*remove)(EventRegistrationToken), Handler* handler) {
    if (!source) return std::unexpected(E_POINTER);
    auto* holder = new (std::nothrow) Holder<Source>(source, remove);
    if (holder == nullptr) return std::unexpected(E_OUTOFMEMORY);
    EventRegistrationToken token{};
    if (const HRESULT added = (source.Get()->*add)(handler, &token); FAILED(added)) {
      delete holder;
      return std::unexpected(added);
    }
    Subscription subscription;
    subscription.source_ = holder;
    subscription.remove_ = &Holder<Source>::remove_and_release;
    subscription.token_ = token;
    return subscription;
  }

  [[nodiscard]] bool active() const noexcept { return source_ != nullptr; }

  // Removes the handler now (its removal result is of no use: the source may already be closed).
  void reset() noexcept {
    if (source_ != nullptr) remove_(source_, token_);
    source_ = nullptr;
    remove_ = nullptr;
  }

 private:
  template <typename Source>
  struct Holder {
    Holder(Microsoft::WRL::ComPtr<Source> held,
           HRESULT (STDMETHODCALLTYPE Source::*remove_method)(EventRegistrationToken))
        : source(std::move(held)), remove(remove_method) {}
    Microsoft::WRL::ComPtr<Source> source;
    HRESULT (STDMETHODCALLTYPE Source::*remove)(EventRegistrationToken);

    static void remove_and_release(void* holder, EventRegistrationToken token) noexcept {
      auto* self = static_cast<Holder*>(holder);
      (self->source.Get()->*self->remove)(token);
      delete self;
    }
  };

  void* source_ = nullptr;
  void (*remove_)(void*, EventRegistrationToken) noexcept = nullptr;
  EventRegistrationToken token_{};
};

}  // namespace larkomir::win32_support
