#include "live_objects.h"

#include <map>

#include "call_log.h"

namespace larkomir::webview2::runtime_double {
namespace {

// Never destroyed: it is read when the process lets the double go, after static destructors may
// have run.
std::map<std::string, int>& live_counts() {
  static auto* const counts = new std::map<std::string, int>;
  return *counts;
}

void change(const char* interface_name, int by) {
  const int count = live_counts()[interface_name] += by;
  log_call("live " + std::string{interface_name} + " " + std::to_string(count));
}

}  // namespace

void object_created(const char* interface_name) {
  change(interface_name, +1);
}

void object_ended(const char* interface_name) {
  change(interface_name, -1);
}

std::string live_objects_text() {
  std::string text;
  for (const auto& [name, count] : live_counts()) {
    if (count == 0) continue;
    if (!text.empty()) text += ' ';
    text += name + " " + std::to_string(count);
  }
  return text.empty() ? "none" : text;
}

}  // namespace larkomir::webview2::runtime_double
