// The configuration thread on Windows.
#pragma once

#include "thread_runner.h"

namespace larkomir::win32 {

// CreateThread with the stack size as a reservation (STACK_SIZE_PARAM_IS_A_RESERVATION), the
// thread named through SetThreadDescription when this Windows has it (looked up by name), and a
// wait for the thread's end.
class Win32ThreadRunner final : public ThreadRunner {
 public:
  [[nodiscard]] std::expected<void, std::string> run_and_wait(const ThreadSpec& spec,
                                                              std::function<void()> body) override;
};

}  // namespace larkomir::win32
