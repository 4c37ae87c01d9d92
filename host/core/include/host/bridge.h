// The page-to-host bridge: a script object in every page, and the host's answers to what it sends
// over the engine's web-message channel: the page posts each request as a string
// (chrome.webview.postMessage → WebMessageReceived, TryGetWebMessageAsString), the host posts each
// answer back as JSON (PostWebMessageAsJson), which the page's message event delivers as an object
// in event.data.
//
// Wire format, one JSON text per message, UTF-8:
//   page → host, a host operation:        {"id": 7, "module": "window", "operation": "set_title",
//                                           "args": {…}}
//   page → host, an application command:  {"id": 8, "command": "greet", "args": {…}}
//   host → page, success:                 {"id": 7, "ok": true, "value": …}
//   host → page, rejection:               {"id": 7, "ok": false, "error": "…"}
// "id" is an integer from 0 to 2^53 − 1 that the page chose; "args" is optional and, when given,
// an object. A host operation's full name, the key of the permission table, is
// "<module>:<operation>".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/permissions.h"

namespace larkomir::host {

// Longer messages are dropped unread: their id cannot be trusted without reading them.
inline constexpr std::size_t max_bridge_message_bytes = 64 * 1024;

// Whether a message of `code_units` UTF-16 code units is over the limit whatever it holds: each
// code unit becomes at least one byte of UTF-8, so such a message is dropped before it is converted
// (a page may post gigabytes). One within it is still measured again in UTF-8.
[[nodiscard]] constexpr bool bridge_message_too_long_in_utf16(std::size_t code_units) noexcept {
  return code_units > max_bridge_message_bytes;
}

// Added to every page before its own scripts run (AddScriptToExecuteOnDocumentCreated). It
// defines window.__LARKOMIR__ with
//   invoke(module, operation, args) → Promise   a host operation
//   command(name, args) → Promise                an application command
// Each promise settles with the host's answer: resolved with its value or rejected with its error
// text. The answer is taken as an object (also as a string holding the JSON); anything else, an
// answer without a boolean "ok" or with an id nothing waits for, settles nothing.
extern const std::string_view bridge_script;

// The answer to post back to the page, a JSON text (PostWebMessageAsJson), or nullopt to drop the
// message.
// A host operation is looked up in `permissions` by its full name and answered
// "Command <operation> not allowed by ACL" when no grant allows it (the operation as the request
// named it); one that a table allowed is answered "Command <operation> not found", as this host
// carries no operation out through the bridge. An application command is answered
// "Command <name> not found" (the program registers none). A name is any string, the empty one
// included: every request is answered with these texts, whatever its "args" holds (nothing is
// carried out), and one that names a command is a command's, whatever else it names. The page's
// origin only matters to grants, and there are none. A message with a usable id that is no request
// (neither a command nor an operation, a name that is not a string) gets an "invalid request: …"
// answer; without a usable id it is dropped. Never throws.
[[nodiscard]] std::optional<std::string> answer_bridge_message(
    std::string_view message, const PermissionTable& permissions,
    const RequestSource& source) noexcept;

}  // namespace larkomir::host
