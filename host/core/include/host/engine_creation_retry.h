// What the host does when creating the web view fails, at the start or when it is created again
// after a browser crash. A data folder still held by another browser process (the previous
// instance, or the engine that just crashed) is waited for with a growing pause; any other failure
// is tried once more from a new environment, as Microsoft's reference advises. Neither counts as a
// browser failure.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "host/error.h"

namespace larkomir::host {

// HRESULT_FROM_WIN32(ERROR_BUSY): the web data folder is in use by another browser process. The
// only status the runtime is known to answer for it.
inline constexpr std::uint32_t folder_in_use_status = 0x800700AAu;

[[nodiscard]] bool folder_in_use(const Error& error) noexcept;

enum class CreationStep : std::uint8_t {
  retry,    // create again after `pause`, from a new environment
  give_up,  // report `failure`, then the failed start's exit
};

struct CreationVerdict {
  CreationStep step;
  std::chrono::milliseconds pause{0};
  std::optional<Error> failure;  // give_up: what the report describes
};

// One creation and its retries.
class CreationRetry {
 public:
  static constexpr std::chrono::milliseconds first_pause{250};
  static constexpr std::chrono::milliseconds default_limit{30'000};

  explicit CreationRetry(std::chrono::milliseconds limit = default_limit) : limit_(limit) {}

  // A creation failed with `error`; `data_folder` names the web data folder for the report.
  [[nodiscard]] CreationVerdict failed(const Error& error, const std::string& data_folder);

 private:
  std::chrono::milliseconds limit_;
  std::chrono::milliseconds next_pause_ = first_pause;
  std::chrono::milliseconds waited_{0};
  bool other_failure_retried_ = false;
};

}  // namespace larkomir::host
