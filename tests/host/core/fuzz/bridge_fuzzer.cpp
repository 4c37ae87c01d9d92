// libFuzzer target: whatever a page posts, the bridge answers with well-formed JSON carrying the
// request's id, or drops the message; it never crashes or throws.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "host/bridge.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view message(reinterpret_cast<const char*>(data), size);
  const larkomir::host::PermissionTable table;
  const larkomir::host::RequestSource source{"main", "main", "https://app.larkomir.ru", false};
  const auto answer = larkomir::host::answer_bridge_message(message, table, source);
  if (!answer) return 0;
  const auto parsed = nlohmann::json::parse(*answer, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("id") ||
      parsed.value("ok", true) || !parsed["error"].is_string()) {
    __builtin_trap();
  }
  return 0;
}
