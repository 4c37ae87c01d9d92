/*
 * Decides whether a navigation is cancelled, asking the host's predicate first and then the
 * component rules until one refuses.
 */
#include "host/navigation.h"

#include <algorithm>

namespace larkomir::host {

bool should_cancel_navigation(std::string_view address, const NavigationPredicate& predicate,
                              std::span<const NavigationRule> component_rules) {
  const auto parsed = url::parse(address);
  // An address that does not parse is cancelled before any rule runs, as rules take a parsed URL.
  if (!parsed) return true;
  if (predicate && predicate(*parsed) == NavigationAnswer::refuse) return true;
  return std::any_of(component_rules.begin(), component_rules.end(),
                     [&](const NavigationRule& rule) {
                       // Empty rules are skipped and so refuse nothing.
                       return rule && rule(*parsed) == NavigationAnswer::refuse;
                     });
}

}  // namespace larkomir::host
