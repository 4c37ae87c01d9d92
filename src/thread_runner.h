// Running one piece of work on a thread of its own, with a given stack, and waiting for it.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace larkomir {

struct ThreadSpec {
  std::size_t stack_reservation = 0;  // bytes
  std::string_view name;              // the thread's name as debuggers show it
};

// The configuration is created on a thread whose stack reservation is exactly 8 MiB.
inline constexpr ThreadSpec configuration_thread{8'388'608, "larkomir-config"};

class ThreadRunner {
 public:
  virtual ~ThreadRunner() = default;
  // Starts a thread as `spec` says, runs `body` on it and returns when the thread has ended.
  // Returns the system's description of the error when the thread cannot be started (and then
  // `body` never runs). `body` does not throw.
  //   Win32: CreateThread(nullptr, spec.stack_reservation, …, STACK_SIZE_PARAM_IS_A_RESERVATION),
  //          SetThreadDescription (looked up by name, skipped if missing), WaitForSingleObject.
  //   POSIX: posix_thread_runner.h.
  [[nodiscard]] virtual std::expected<void, std::string> run_and_wait(
      const ThreadSpec& spec, std::function<void()> body) = 0;
};

// Runs `work` on a thread of `runner` and hands back its value.
template <class Work>
[[nodiscard]] std::expected<std::invoke_result_t<Work&>, std::string> run_on_thread(
    ThreadRunner& runner, const ThreadSpec& spec, Work&& work) {
  std::optional<std::invoke_result_t<Work&>> result;
  auto started = runner.run_and_wait(spec, [&] { result.emplace(work()); });
  if (!started) return std::unexpected(std::move(started.error()));
  if (!result) return std::unexpected(std::string("the thread ended without a result"));
  return std::move(*result);
}

}  // namespace larkomir
