/*
 * Checks whether a request may run a named operation by searching a table of grants and a table of
 * refusals, both keyed by the operation's full name.
 */
#include "host/permissions.h"

#include <algorithm>

namespace larkomir::host {
namespace {

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool covers(const Grant& grant, const RequestSource& source) {
  // A window or a web view label is enough for the place, but the origin must match too. Local
  // requests depend on the flag alone, and remote ones on an exact entry in the list.
  const bool place = contains(grant.windows, source.window_label) ||
                     contains(grant.webviews, source.web_view_label);
  const bool origin =
      source.local_origin ? grant.local_origin : contains(grant.remote_origins, source.origin);
  return place && origin;
}

bool any_covers(const GrantMap& map, std::string_view full_name, const RequestSource& source) {
  const auto entry = map.find(full_name);
  // An unlisted operation is covered by nothing, so it is not allowed by default.
  if (entry == map.end()) return false;
  return std::any_of(entry->second.begin(), entry->second.end(),
                     [&](const Grant& grant) { return covers(grant, source); });
}

}  // namespace

bool is_operation_allowed(const PermissionTable& table, std::string_view full_name,
                          const RequestSource& source) {
  // A refusal that covers the source wins over any number of grants.
  return any_covers(table.allowed_operations, full_name, source) &&
         !any_covers(table.refused_operations, full_name, source);
}

}  // namespace larkomir::host
