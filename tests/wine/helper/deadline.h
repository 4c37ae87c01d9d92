#pragma once

#include <windows.h>

#include <functional>

namespace larkomir::test_helper {

// Polls `condition` until it holds or `timeout_ms` has passed; true when it held. The Wine tests
// run on a loaded machine, so every wait is on a condition with a generous deadline.
inline bool wait_until(DWORD timeout_ms, const std::function<bool()>& condition) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
}

}  // namespace larkomir::test_helper
