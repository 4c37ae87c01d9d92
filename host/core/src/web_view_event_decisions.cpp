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
    if (!cancel) {
      certificate_error_explained_ = false;
      if (recovery_ != nullptr) recovery_->place().navigation_allowed(uri);
    }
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

void WebViewEventDecisions::watch_hangs_with(HungPage& hung_page,
                                             std::function<void(HungPage::Step)> carry_out) {
  hung_page_ = &hung_page;
  carry_out_hang_ = std::move(carry_out);
}

void WebViewEventDecisions::explain_certificate_errors_with(
    std::function<void(std::string uri, std::int32_t web_error_status)> explain) {
  explain_certificate_error_ = std::move(explain);
}

void WebViewEventDecisions::open_window_menu_with(std::function<void()> open) {
  open_window_menu_ = std::move(open);
}

bool WebViewEventDecisions::accelerator_key_pressed(const AcceleratorKey& key) {
  const AcceleratorKeyAction action = decide_accelerator_key(key);
  // The engine waits for this handler: the menu opens after it has returned, never inside it.
  if (action == AcceleratorKeyAction::window_menu && open_window_menu_) {
    loop_.post([open = open_window_menu_] { open(); });
  }
  return action != AcceleratorKeyAction::engine;
}

void WebViewEventDecisions::post_hang_step(HungPage::Step step) {
  if (step == HungPage::Step::warn) {
    log::warn("host", {"the page does not answer (reported by the web engine)"});
    return;
  }
  if (step == HungPage::Step::nothing || !carry_out_hang_) return;
  // Never inside the engine's handler: the question is a modal dialog.
  loop_.post([carry_out = carry_out_hang_, step] { carry_out(step); });
}

void WebViewEventDecisions::process_failed(std::int32_t kind) {
  if (recovery_ == nullptr) return;
  try {
    const ProcessFailure failure = process_failure_from(kind);
    if (hung_page_ != nullptr) {
      if (failure == ProcessFailure::render_unresponsive) {
        // A browser recovery under way makes the hang moot.
        if (!recovery_->recovering()) {
          post_hang_step(hung_page_->unresponsive(recovery_->recovery_page()));
        }
        return;
      }
      post_hang_step(hung_page_->other_failure());
    }
    const auto step = recovery_->process_failed(failure, EngineRecovery::Clock::now());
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

void WebViewEventDecisions::server_certificate_error(std::string_view request_uri,
                                                     std::int32_t web_error_status) {
  if (recovery_ == nullptr || !explain_certificate_error_ || certificate_error_explained_) return;
  try {
    // Only the top-level navigation allowed last, and only to the service's origin (what the
    // window's predicate allows): still under way, or already completed unsuccessfully, which is
    // the runtime's documented order (NavigationCompleted, then this event). A frame's or a
    // resource's error, or another origin's, stays silent.
    const PagePlace& place = recovery_->place();
    if (request_uri.empty() || (request_uri != place.pending() && request_uri != place.failed())) {
      return;
    }
    const auto address = url::parse(request_uri);
    if (!address ||
        (navigation_predicate_ && navigation_predicate_(*address) == NavigationAnswer::refuse)) {
      return;
    }
    loop_.post([explain = explain_certificate_error_, uri = std::string{request_uri},
                web_error_status] { explain(uri, web_error_status); });
    certificate_error_explained_ = true;
  } catch (...) {
    // Out of memory: the error stays unexplained, the navigation cancelled all the same.
  }
}

void WebViewEventDecisions::navigation_completed(bool success) {
  if (recovery_ == nullptr) return;
  try {
    recovery_->place().navigation_completed(success);
  } catch (...) {
    // Out of memory: the recovery keeps the page it had.
  }
}

void WebViewEventDecisions::source_changed(std::string_view source, bool new_document) {
  if (recovery_ == nullptr) return;
  if (new_document) {
    recovery_->place().new_document();
    return;
  }
  moved_within_document(source);
}

void WebViewEventDecisions::history_changed(std::string_view source) {
  if (recovery_ == nullptr) return;
  moved_within_document(source);
}

void WebViewEventDecisions::moved_within_document(std::string_view source) {
  try {
    // The place follows the page only where a navigation could have taken it.
    if (should_cancel_navigation(source, navigation_predicate_, component_rules_)) return;
    recovery_->place().moved_within_document(source);
  } catch (...) {
    // Out of memory: the recovery keeps the page it had.
  }
}

}  // namespace larkomir::host
