// A file handle from CreateFileW, whose failure value is INVALID_HANDLE_VALUE rather than null.
#pragma once

#include <windows.h>

#include <utility>

namespace larkomir::installer::helper {

// Sole owner of a file handle: copying is deleted and a move leaves the source empty, so two
// owners never close the same handle. Only INVALID_HANDLE_VALUE counts as empty; null would pass
// as held.
class UniqueFile {
 public:
  UniqueFile() = default;
  explicit UniqueFile(HANDLE handle) noexcept : handle_(handle) {}
  UniqueFile(UniqueFile&& other) noexcept
      : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  UniqueFile& operator=(UniqueFile&& other) noexcept {
    // Without this test a self-move would close the handle and leave the object empty.
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  UniqueFile(const UniqueFile&) = delete;
  UniqueFile& operator=(const UniqueFile&) = delete;
  ~UniqueFile() { close(); }

  [[nodiscard]] HANDLE get() const noexcept { return handle_; }
  [[nodiscard]] explicit operator bool() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
  // The member is emptied before CloseHandle runs, so a second call or the destructor does
  // nothing.
  void close() noexcept {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace larkomir::installer::helper
