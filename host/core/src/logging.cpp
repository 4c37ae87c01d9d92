#include "host/logging.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace larkomir::host::log {
namespace {

// The sink is swapped under the mutex and called outside it, so that a sink may log.
struct SinkSlot {
  std::mutex mutex;
  std::shared_ptr<const Sink> sink;
  std::atomic<bool> installed{false};
};

SinkSlot& slot() {
  static SinkSlot instance;
  return instance;
}

}  // namespace

void set_sink(Sink sink) {
  auto& s = slot();
  std::shared_ptr<const Sink> installed;
  if (sink) installed = std::make_shared<const Sink>(std::move(sink));
  const std::scoped_lock lock(s.mutex);
  s.installed.store(installed != nullptr, std::memory_order_release);
  s.sink = std::move(installed);
}

void emit(Level level, std::string_view target,
          std::initializer_list<std::string_view> parts) noexcept {
  auto& s = slot();
  if (!s.installed.load(std::memory_order_acquire)) return;
  try {
    std::shared_ptr<const Sink> sink;
    {
      const std::scoped_lock lock(s.mutex);
      sink = s.sink;
    }
    if (!sink) return;
    std::string message;
    for (const auto part : parts) message += part;
    (*sink)(Record{level, target, message});
  } catch (...) {
    // A record that cannot be formatted or delivered is dropped: logging never fails the host.
  }
}

}  // namespace larkomir::host::log
