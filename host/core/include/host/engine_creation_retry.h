// What the host does when creating the web view fails, at the start or when it is created again
// after a browser failure. A data folder still held by another browser process (the previous
// instance, or the engine that just failed) is polled for: two short pauses, then once a second,
// so that the page follows within about a second of the folder being freed, for at most a limit
// measured on the loop's clock (the creations' own time included). Any other failure is tried once
// more from a new environment, as Microsoft's reference advises. A process running as SYSTEM,
// which the runtime does not support (it refuses such a process whatever the error says), is not
// tried again, nor a held folder reported to a program under Program Files (x86), where the
// runtime answers ERROR_BUSY and always will (WebView2Feedback #1855). None of these counts as a
// browser failure.
//
// The engine pumps messages while it creates, so a timer or an event can ask for a creation while
// one is in flight: at most one is, and only the retry scheduled last may start.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/error.h"
#include "host/question.h"

namespace larkomir::host {

// HRESULT_FROM_WIN32(ERROR_BUSY): the web data folder is in use by another browser process. The
// only status the runtime is known to answer for it.
inline constexpr std::uint32_t folder_in_use_status = 0x800700AAu;

[[nodiscard]] bool folder_in_use(const Error& error) noexcept;

// What the window shows while a held data folder is waited for.
inline constexpr std::string_view folder_wait_line = "Ожидаем завершения предыдущего запуска…";

enum class CreationStep : std::uint8_t {
  retry,    // create again after `pause`, from a new environment
  give_up,  // tell the user (`end`), then the failed start's exit
};

// Why the retries ended, and so what the user is told.
enum class CreationEnd : std::uint8_t {
  failed,             // the engine's error: the start failure report describes it
  folder_held,        // the data folder stayed held past the limit: the program's own message
  local_system,       // the process runs as SYSTEM: the program's own message, at the first failure
  program_files_x86,  // ERROR_BUSY under Program Files (x86): the program's own message, at once
};

// What the program knows of its own process when a creation fails.
struct ProcessFacts {
  bool local_system = false;             // its token's user is SYSTEM
  bool under_program_files_x86 = false;  // its executable lies inside Program Files (x86)
};

struct CreationVerdict {
  CreationStep step;
  std::chrono::milliseconds pause{0};     // retry: how long to wait first
  std::uint64_t retry = 0;                // retry: its number, for begin()
  CreationEnd end = CreationEnd::failed;  // give_up
  std::optional<Error> failure;           // give_up: what the log says (and the report)
};

// One window's creations of its web view and their retries.
class CreationRetry {
 public:
  using Clock = std::chrono::steady_clock;

  // The pauses before the second and third creation while the folder is held; then every
  // poll_interval.
  static constexpr std::array<std::chrono::milliseconds, 2> first_pauses{
      std::chrono::milliseconds{250}, std::chrono::milliseconds{500}};
  static constexpr std::chrono::milliseconds poll_interval{1000};
  static constexpr std::chrono::milliseconds default_limit{30'000};

  explicit CreationRetry(std::chrono::milliseconds limit = default_limit) : limit_(limit) {}

  // A creation is about to begin; `retry` is the verdict's number when a scheduled retry's time
  // has come. False, and it must not begin, while another creation is in flight, or for a retry
  // that is no longer the one scheduled last (another creation began since).
  [[nodiscard]] bool begin(std::optional<std::uint64_t> retry = std::nullopt);
  // The creation in flight gave a web view: the next failure starts afresh.
  void succeeded();
  // The creation in flight ended without one (the window closed meanwhile): nothing is scheduled.
  void abandoned();
  // The creation in flight failed with `error` at `now`.
  [[nodiscard]] CreationVerdict failed(const Error& error, Clock::time_point now,
                                       ProcessFacts process, std::string_view data_folder);

  [[nodiscard]] bool in_flight() const noexcept { return in_flight_; }
  // From a refusal for a held folder until a creation succeeds or the retries end: what the
  // window says meanwhile (folder_wait_line).
  [[nodiscard]] bool waiting_for_folder() const noexcept { return waiting_since_.has_value(); }
  [[nodiscard]] std::chrono::milliseconds limit() const noexcept { return limit_; }

 private:
  std::chrono::milliseconds limit_;
  bool in_flight_ = false;
  std::uint64_t scheduled_ = 0;  // the number of the retry scheduled last; 0: none
  std::uint64_t retries_ = 0;
  std::optional<Clock::time_point> waiting_since_;  // the first refusal for a held folder
  std::size_t refusals_ = 0;                        // for a held folder, in this wait
  bool other_failure_retried_ = false;
};

// The program's own message for a creation that ended with `end` (not CreationEnd::failed): one
// "close" button, captioned `caption`, naming the web data folder where it matters.
[[nodiscard]] Question creation_end_message(CreationEnd end, std::string_view caption,
                                            std::string_view data_folder,
                                            std::chrono::milliseconds limit);

}  // namespace larkomir::host
