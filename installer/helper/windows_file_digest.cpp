// The staged files' check in WindowsFileSystem: each file read through a handle that shares
// reading only, hashed with SHA-256 (CNG), and that handle kept until the placement has used it.
#include <windows.h>
// After windows.h:
#include <bcrypt.h>

#include <array>
#include <cstdio>
#include <string>

#include "installer/text.h"
#include "last_error_text.h"
#include "win32_support/owners.h"
#include "windows_file_system.h"

namespace larkomir::installer::helper {
namespace {

// The CNG objects of one hash, closed in reverse.
struct Sha256 {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;

  Sha256() = default;
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  ~Sha256() {
    if (hash != nullptr) BCryptDestroyHash(hash);
    if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
};

std::string status_text(std::string_view call, NTSTATUS status) {
  char code[16] = {};
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
  return std::string(call) + " failed: " + code;
}

}  // namespace

std::expected<std::string, std::string> WindowsFileSystem::hold_and_digest(
    const std::wstring& file) {
  // Others may read it while it is held; none may write, rename or delete it.
  win32_support::UniqueFile handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle) return std::unexpected(last_error_text("CreateFileW on " + utf8_from_wide(file)));
  Sha256 sha;
  if (const NTSTATUS status =
          BCryptOpenAlgorithmProvider(&sha.algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
      status != 0) {
    return std::unexpected(status_text("BCryptOpenAlgorithmProvider", status));
  }
  if (const NTSTATUS status = BCryptCreateHash(sha.algorithm, &sha.hash, nullptr, 0, nullptr, 0, 0);
      status != 0) {
    return std::unexpected(status_text("BCryptCreateHash", status));
  }
  std::array<unsigned char, 64 * 1024> buffer{};
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
      return std::unexpected(last_error_text("ReadFile on " + utf8_from_wide(file)));
    }
    if (read == 0) break;
    if (const NTSTATUS status = BCryptHashData(sha.hash, buffer.data(), read, 0); status != 0) {
      return std::unexpected(status_text("BCryptHashData", status));
    }
  }
  std::array<unsigned char, 32> digest{};
  if (const NTSTATUS status =
          BCryptFinishHash(sha.hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
      status != 0) {
    return std::unexpected(status_text("BCryptFinishHash", status));
  }
  constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : digest) {
    text += hex[byte >> 4];
    text += hex[byte & 0x0F];
  }
  held_.push_back(std::move(handle));
  return text;
}

void WindowsFileSystem::release_held_files() {
  held_.clear();
}

}  // namespace larkomir::installer::helper
