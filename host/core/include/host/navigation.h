// Top-level navigations of a web view: the predicate a window is given, and how the host applies it
// to the address that the engine announces (ICoreWebView2::add_NavigationStarting).
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "url/url.h"

namespace larkomir::host {

enum class NavigationAnswer : bool { refuse = false, allow = true };

// Called on the main thread for every top-level navigation; may be called any number of times.
using NavigationPredicate = std::function<NavigationAnswer(const url::Url&)>;

// A rule of one of the host's components; the host asks them after the window's predicate.
using NavigationRule = NavigationPredicate;

// True when the navigation must be cancelled (put_Cancel(TRUE)). An address that does not parse
// is cancelled without asking anyone: the engine and our parser disagreeing about an address must
// not open a way off the allowed pages. An empty predicate allows; then every rule is asked in
// order until one refuses.
[[nodiscard]] bool should_cancel_navigation(std::string_view address,
                                            const NavigationPredicate& predicate,
                                            std::span<const NavigationRule> component_rules);

}  // namespace larkomir::host
