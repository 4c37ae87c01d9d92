// A handler from make_callback lives exactly as long as its last reference: what it captures (here
// a sentinel shared_ptr) goes with it, through a copy and a QueryInterface of the handler alike.
#include "webview2/abi/com_callback.h"

#include <memory>

#include "test_report.h"

namespace {

using larkomir::test_report::expect;
using larkomir::webview2::abi::make_callback;
using Microsoft::WRL::ComPtr;

void handler_ends_with_its_last_reference() {
  auto sentinel = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = sentinel;
  int calls = 0;
  auto handler = make_callback<ICoreWebView2NavigationStartingEventHandler>(
      [sentinel, &calls](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) {
        ++calls;
        return S_OK;
      });
  // The lambda now holds the only strong reference; with this one kept, watch could not expire
  // whatever the handler did.
  sentinel.reset();
  expect(!watch.expired(), "the handler keeps what it captures while it lives");
  expect(SUCCEEDED(handler->Invoke(nullptr, nullptr)), "the handler runs its function");
  expect(calls == 1, "the function ran once");

  // Once As() has run, three references to one object exist: handler, copy and the one gained
  // through QueryInterface. They are dropped one by one so that the check before the last Reset
  // sees the object held through IUnknown alone.
  ComPtr<ICoreWebView2NavigationStartingEventHandler> copy = handler;
  ComPtr<IUnknown> unknown;
  expect(SUCCEEDED(handler.As(&unknown)), "the handler answers IUnknown");
  handler.Reset();
  copy.Reset();
  expect(!watch.expired(), "a reference left (through IUnknown) keeps the handler");
  unknown.Reset();
  expect(watch.expired(), "the handler and its capture end with the last reference");
}

void handler_never_referenced_again_ends_at_once() {
  auto sentinel = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = sentinel;
  {
    // The block ends the handler's only reference before the check below. The lambda took its copy
    // of sentinel when it was created, so resetting the local one leaves the capture as the last
    // owner.
    auto handler = make_callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        [sentinel](HRESULT, ICoreWebView2Controller*) { return S_OK; });
    sentinel.reset();
  }
  expect(watch.expired(), "a handler dropped by its creator ends at once");
}

}  // namespace

int main() {
  handler_ends_with_its_last_reference();
  handler_never_referenced_again_ends_at_once();
  return larkomir::test_report::print();
}
