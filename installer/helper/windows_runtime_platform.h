// RuntimePlatform on Windows: the EdgeUpdate registry keys, WinHTTP, WinTrust and CreateProcess.
#pragma once

#include "installer/runtime_setup.h"

namespace larkomir::installer::helper {

class WindowsRuntimePlatform final : public RuntimePlatform {
 public:
  [[nodiscard]] bool runtime_registered() override;
  [[nodiscard]] std::expected<std::filesystem::path, std::string> download(
      std::string_view address) override;
  [[nodiscard]] SignatureCheck check_signature(const std::filesystem::path& file) override;
  [[nodiscard]] std::expected<std::uint32_t, std::string> run(
      const std::filesystem::path& file, std::wstring_view arguments,
      std::chrono::milliseconds limit) override;
  void remove(const std::filesystem::path& file) override;
  void report(std::string_view line) override;
};

}  // namespace larkomir::installer::helper
