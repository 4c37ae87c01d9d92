// The permission table that decides which requests of a page the host carries out, and its lookup.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace larkomir::host {

// Where a grant applies: a request is covered when its window or its web view is named, and its
// origin too (a remote origin listed, or the local origin allowed). Empty lists name nothing.
struct Grant {
  std::vector<std::string> windows;         // window labels
  std::vector<std::string> webviews;        // web view labels
  std::vector<std::string> remote_origins;  // serialised origins, e.g. "https://example.com"
  bool local_origin = false;                // pages of the host's local origin
  friend bool operator==(const Grant&, const Grant&) = default;
};

// Keyed by an operation's full name, "<module>:<operation>".
using GrantMap = std::map<std::string, std::vector<Grant>, std::less<>>;
using ScopeMap = std::map<std::string, std::vector<std::string>, std::less<>>;

struct PermissionTable {
  GrantMap allowed_operations;
  GrantMap refused_operations;
  ScopeMap operation_scopes;
  ScopeMap module_scopes;
  // When off, the application's own commands are not looked up here.
  bool app_declares_command_permissions = false;
  friend bool operator==(const PermissionTable&, const PermissionTable&) = default;
};

// Who sent a request.
struct RequestSource {
  std::string_view window_label;
  std::string_view web_view_label;
  std::string_view origin;  // serialised origin of the page
  bool local_origin = false;
};

// Allowed when a grant in `allowed_operations` covers the source and none in `refused_operations`
// does: a refusal wins.
[[nodiscard]] bool is_operation_allowed(const PermissionTable& table, std::string_view full_name,
                                        const RequestSource& source);

}  // namespace larkomir::host
