#include "web_view_event_decisions.h"

#include "host/bridge.h"
#include "host/logging.h"
#include "url/url.h"

namespace larkomir::host {

WebViewEventDecisions::WebViewEventDecisions(EventLoop& loop, const PermissionTable& permissions,
                                             std::span<const NavigationRule> component_rules,
                                             std::string window_label, const WebViewSpec& spec,
                                             DragDropListeners& drag_drop_listeners)
    : loop_(loop),
      permissions_(permissions),
      component_rules_(component_rules),
      window_label_(std::move(window_label)),
      web_view_label_(spec.label),
      navigation_predicate_(spec.navigation_predicate),
      new_window_hook_(spec.new_window_hook),
      drag_drop_listeners_(drag_drop_listeners) {}

bool WebViewEventDecisions::navigation_starting(std::string_view uri) {
  try {
    const bool cancel = should_cancel_navigation(uri, navigation_predicate_, component_rules_);
    if (!cancel && recovery_ != nullptr) recovery_->navigation_allowed(uri);
    return cancel;
  } catch (...) {
    return true;  // undecidable (out of memory): the navigation does not start
  }
}

void WebViewEventDecisions::new_window_requested(std::string uri, WindowFeatures features,
                                                 std::unique_ptr<NewWindowRequest> request) {
  request_new_window(loop_, new_window_hook_, std::move(uri), std::move(features),
                     std::move(request));
}

DownloadDecision WebViewEventDecisions::download_starting(
    std::string_view uri, std::optional<std::string> proposed_path) {
  return decide_download(uri, proposed_path);
}

std::optional<std::string> WebViewEventDecisions::web_message_received(
    std::string_view message, std::string_view source_uri) {
  try {
    std::string origin = "null";
    if (const auto source = url::parse(source_uri)) origin = source->origin();
    // This host has no local origin of its own: every page is a remote one.
    const RequestSource source{.window_label = window_label_,
                               .web_view_label = web_view_label_,
                               .origin = origin,
                               .local_origin = false};
    return answer_bridge_message(message, permissions_, source);
  } catch (...) {
    return std::nullopt;
  }
}

void WebViewEventDecisions::close_requested() {
  // Ignored on purpose. Destroying only the web view would leave the user an empty frame with no
  // way back but to close it; a browser, too, keeps a window open that script did not open. The
  // page stays and keeps working.
}

void WebViewEventDecisions::drag_drop(const DragDropEvent& event) {
  drag_drop_listeners_.emit(event);
}

void WebViewEventDecisions::recover_with(EngineRecovery& recovery,
                                         std::function<void(RecoveryStep)> carry_out) {
  recovery_ = &recovery;
  carry_out_ = std::move(carry_out);
}

void WebViewEventDecisions::post_step(RecoveryStep step) {
  if (step == RecoveryStep::nothing || !carry_out_) return;
  // Never inside the engine's handler: the runtime does not support re-entrancy there.
  loop_.post([carry_out = carry_out_, step] { carry_out(step); });
}

void WebViewEventDecisions::process_failed(std::int32_t kind) {
  if (recovery_ == nullptr) return;
  try {
    const auto step =
        recovery_->process_failed(process_failure_from(kind), EngineRecovery::Clock::now());
    if (step == RecoveryStep::warn) {
      log::warn("host", {"a process of the web engine failed (kind ", std::to_string(kind),
                         "); the engine recovers by itself"});
      return;
    }
    post_step(step);
  } catch (...) {
    // Out of memory while posting: the web view stays as the failure left it.
  }
}

void WebViewEventDecisions::browser_process_exited() {
  if (recovery_ == nullptr) return;
  try {
    post_step(recovery_->browser_process_exited());
  } catch (...) {
  }
}

void WebViewEventDecisions::navigation_completed(bool success) {
  if (recovery_ == nullptr) return;
  try {
    recovery_->navigation_completed(success);
  } catch (...) {
    // Out of memory: the recovery keeps the page it had.
  }
}

}  // namespace larkomir::host
