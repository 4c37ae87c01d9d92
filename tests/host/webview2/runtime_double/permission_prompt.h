// The engine's own permission prompt, as the runtime shows it when the host handles no
// PermissionRequested: the page's host asks for one kind of access, and the user allows it, blocks
// it, or closes the question (the request stays to be asked).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace larkomir::webview2::runtime_double {

enum class PermissionKind { notifications, geolocation, camera, microphone, other };
enum class PermissionAnswer { allowed, blocked, dismissed };  // in Browser.setPermission's order

// By the Permissions API's name ("notifications", "geolocation", "camera", "microphone").
[[nodiscard]] PermissionKind permission_kind(std::string_view name);

[[nodiscard]] PermissionAnswer ask_permission(HWND owner, const std::wstring& host,
                                              PermissionKind kind);

// The prompt's title, by which a test finds it.
[[nodiscard]] std::wstring permission_prompt_title(const std::wstring& host);

}  // namespace larkomir::webview2::runtime_double
