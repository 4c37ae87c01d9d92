// ThreadRunner on POSIX threads: the stack size set on the thread's attributes, the name set with
// pthread_setname_np (Linux keeps at most 15 bytes of it).
#pragma once

#include "thread_runner.h"

namespace larkomir {

class PosixThreadRunner final : public ThreadRunner {
 public:
  [[nodiscard]] std::expected<void, std::string> run_and_wait(const ThreadSpec& spec,
                                                              std::function<void()> body) override;
};

}  // namespace larkomir
