/*
 * Answers the requests a page posts to the host, and holds the script that gives the page its side
 * of the exchange. The script numbers a request and keeps its promise; answer_bridge_message
 * parses the text, checks the id and passes the request on to answer(). The reply carries the same
 * id, by which the script finds the promise to settle. A message without a usable id gets no
 * reply, and every reply built here is a rejection.
 */
#include "host/bridge.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace larkomir::host {

// The early return on an existing __LARKOMIR__ lets the script run again in the same window
// without a second listener or a throwing defineProperty. An answer is taken as an object or as
// JSON text; its promise is removed before it is settled, so a repeated answer finds nothing and
// is ignored. Ids start at 0 and wrap after Number.MAX_SAFE_INTEGER, which keeps them in the range
// the host accepts.
const std::string_view bridge_script = R"js((() => {
  "use strict";
  const channel = window.chrome && window.chrome.webview;
  if (!channel || Object.prototype.hasOwnProperty.call(window, "__LARKOMIR__")) return;
  const pending = new Map();
  let nextId = 0;
  channel.addEventListener("message", (event) => {
    let answer = event.data;
    if (typeof answer === "string") {
      try {
        answer = JSON.parse(answer);
      } catch {
        return;
      }
    }
    if (answer === null || typeof answer !== "object" || typeof answer.ok !== "boolean") return;
    const call = pending.get(answer.id);
    if (call === undefined) return;
    pending.delete(answer.id);
    if (answer.ok === true) call.resolve(answer.value);
    else call.reject(String(answer.error));
  });
  const send = (request) => new Promise((resolve, reject) => {
    const id = nextId;
    nextId = nextId >= Number.MAX_SAFE_INTEGER ? 0 : nextId + 1;
    pending.set(id, { resolve, reject });
    try {
      channel.postMessage(JSON.stringify(Object.assign({ id }, request)));
    } catch (error) {
      pending.delete(id);
      reject(String(error));
    }
  });
  const withArgs = (request, args) => (args === undefined ? request : Object.assign(request, { args }));
  Object.defineProperty(window, "__LARKOMIR__", {
    value: Object.freeze({
      invoke: (module, operation, args) => send(withArgs({ module, operation }, args)),
      command: (name, args) => send(withArgs({ command: name }, args)),
    }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
)js";

namespace {

using Json = nlohmann::json;

// The largest integer a page's number holds exactly (Number.MAX_SAFE_INTEGER).
constexpr std::uint64_t max_request_id = (std::uint64_t{1} << 53U) - 1;

std::string rejection(std::uint64_t id, const std::string& error) {
  const Json answer = {{"id", id}, {"ok", false}, {"error", error}};
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Null means the key is absent. A key holding JSON null still gives a pointer, so {"command":
// null} counts as naming a command and is rejected as invalid.
const Json* member(const Json& object, const char* name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

bool is_name(const Json* value) {
  return value != nullptr && value->is_string();
}

std::string answer(std::uint64_t id, const Json& request, const PermissionTable& permissions,
                   const RequestSource& source) {
  const Json* command = member(request, "command");
  const Json* module = member(request, "module");
  const Json* operation = member(request, "operation");
  // "args" plays no part: nothing is carried out, so the answer is the same whatever it holds.
  // A request that names a command is a command's, whatever else it names.
  if (command != nullptr) {
    if (!is_name(command)) return rejection(id, "invalid request: \"command\" must be a name");
    // No application command is registered.
    return rejection(id, "Command " + command->get<std::string>() + " not found");
  }
  if (module == nullptr && operation == nullptr) {
    return rejection(id, "invalid request: neither a command nor an operation");
  }
  // At least one of the two is present by now; is_name refuses a null pointer, so a module without
  // an operation is caught here too.
  if (!is_name(module) || !is_name(operation)) {
    return rejection(id, "invalid request: \"module\" and \"operation\" must be names");
  }
  const auto& operation_name = operation->get_ref<const std::string&>();
  // For module "window" and operation "close" the table is asked about "window:close", while the
  // rejection names just "close".
  const auto full_name = module->get_ref<const std::string&>() + ":" + operation_name;
  if (!is_operation_allowed(permissions, full_name, source)) {
    return rejection(id, "Command " + operation_name + " not allowed by ACL");
  }
  // The host carries out no operation through the bridge: one that a table allowed is unknown.
  return rejection(id, "Command " + operation_name + " not found");
}

}  // namespace

std::optional<std::string> answer_bridge_message(std::string_view message,
                                                 const PermissionTable& permissions,
                                                 const RequestSource& source) noexcept {
  try {
    if (message.size() > max_bridge_message_bytes) return std::nullopt;
    const Json request = Json::parse(message, nullptr, /*allow_exceptions=*/false);
    if (request.is_discarded() || !request.is_object()) return std::nullopt;
    const Json* id = member(request, "id");
    // 1.0 and integers too large for 64 bits are parsed as floating point, so they are refused
    // here.
    if (id == nullptr || !id->is_number_integer()) return std::nullopt;
    if (!id->is_number_unsigned() && id->get<std::int64_t>() < 0) return std::nullopt;
    const auto id_value = id->get<std::uint64_t>();
    // A larger id could reach the page rounded to a different number and miss its promise.
    if (id_value > max_request_id) return std::nullopt;
    return answer(id_value, request, permissions, source);
  } catch (...) {
    // Out of memory while answering: the message is dropped, the page's promise stays pending.
    return std::nullopt;
  }
}

}  // namespace larkomir::host
