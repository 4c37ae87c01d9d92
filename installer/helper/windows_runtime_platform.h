// RuntimePlatform on Windows: the EdgeUpdate registry keys, WinHTTP, WinTrust and CreateProcess.
// The downloaded bootstrapper lives in a new folder of its own and is held open from its first
// byte until it is removed; a carried installer is held from before its check until it has ended:
// no other process can change, replace or delete either between the signature check and its start.
#pragma once

#include "installer/runtime_setup.h"
#include "win32_support/owners.h"

namespace larkomir::installer::helper {

class WindowsRuntimePlatform final : public RuntimePlatform {
 public:
  [[nodiscard]] bool runtime_registered() override;
  [[nodiscard]] std::expected<std::wstring, DownloadError> download(
      std::string_view address, std::chrono::milliseconds limit) override;
  [[nodiscard]] std::expected<void, std::string> hold(const std::wstring& file) override;
  [[nodiscard]] SignatureCheck check_signature(const std::wstring& file) override;
  [[nodiscard]] std::expected<std::uint32_t, std::string> run(
      const std::wstring& file, std::wstring_view arguments,
      std::chrono::milliseconds limit) override;
  void remove(const std::wstring& file) override;
  void release() override;
  void report(std::string_view line) override;

 private:
  std::wstring folder_;
  // Open for reading and shared for reading only, from the download (or hold()) until remove()
  // (or release()).
  win32_support::UniqueFile held_;
};

}  // namespace larkomir::installer::helper
