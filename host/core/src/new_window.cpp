/*
 * Answers an engine's request for a new window by asking a hook from a task on the event loop. The
 * request, its address and its features travel together in one shared object until that task runs.
 * The hook's response is then translated into calls on the request, with denial as the outcome
 * when no usable answer exists.
 */
#include "host/new_window.h"

#include <type_traits>

#include "host/platform.h"

namespace larkomir::host {
namespace {

struct PendingNewWindow {
  NewWindowHook hook;
  std::string address;
  WindowFeatures features;
  std::unique_ptr<NewWindowRequest> request;
};

void deny(NewWindowRequest& request) {
  // Handled with no window supplied means that nothing opens. complete() comes last in each
  // branch, since it ends the deferral and the answer must be set by then.
  request.set_handled(true);
  request.complete();
}

void apply(const NewWindowResponse& response, NewWindowRequest& request) {
  std::visit(
      [&](const auto& answer) {
        using Answer = std::decay_t<decltype(answer)>;
        if constexpr (std::is_same_v<Answer, NewWindowAllow>) {
          // Left unhandled, the request falls back to the engine's own new window.
          request.set_handled(false);
          request.complete();
        } else if constexpr (std::is_same_v<Answer, NewWindowCreate>) {
          // A create answer without a target window is turned into a denial.
          if (!answer.target) return deny(request);
          request.set_handled(true);
          request.set_new_window(*answer.target);
          request.complete();
        } else {
          deny(request);
        }
      },
      response);
}

void decide(PendingNewWindow& pending) {
  if (!pending.request) return;
  if (pending.address.empty()) pending.address = "about:blank";
  auto parsed = url::parse(pending.address);
  // The hook is not consulted about an address that does not parse.
  if (!parsed || !pending.hook) return deny(*pending.request);
  const auto response = pending.hook(std::move(*parsed), std::move(pending.features));
  apply(response, *pending.request);
}

}  // namespace

void request_new_window(EventLoop& loop, NewWindowHook hook, std::string address,
                        WindowFeatures features, std::unique_ptr<NewWindowRequest> request) {
  // Shared so that the posted task stays copyable; the request completes its deferral when it is
  // destroyed unanswered, so a task that never runs leaves nothing pending.
  auto pending = std::make_shared<PendingNewWindow>(PendingNewWindow{
      std::move(hook), std::move(address), std::move(features), std::move(request)});
  loop.post([pending] { decide(*pending); });
}

}  // namespace larkomir::host
