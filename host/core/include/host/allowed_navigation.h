// Which NavigationCompleted the host hears: that of the last top-level navigation it let start,
// matched by the runtime's navigation id. Navigations overlap (a newer one starts before the older
// completes, a cancelled one completes with OPERATION_CANCELED while the allowed one goes on, a
// page may navigate without NavigationStarting), and the completion of any other says nothing of
// the page the host allowed.
#pragma once

#include <cstdint>
#include <optional>

namespace larkomir::host {

class AllowedNavigation {
 public:
  // The host let this navigation start; nullopt: its id could not be read, so no completion
  // counts until the next.
  void started(std::optional<std::uint64_t> id) noexcept { id_ = id; }
  // True for the completion of the last allowed navigation, once.
  [[nodiscard]] bool completes(std::uint64_t id) noexcept {
    if (id_ != id) return false;
    id_.reset();
    return true;
  }

 private:
  std::optional<std::uint64_t> id_;
};

}  // namespace larkomir::host
