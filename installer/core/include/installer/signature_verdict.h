// Whether a downloaded bootstrapper may run, from what WinVerifyTrust reported about it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace larkomir::installer {

// What the Windows layer read: WinVerifyTrust's result (Authenticode, chain to a trusted root)
// and the simple display name of the signing certificate, when there is a signer.
struct SignatureCheck {
  std::int32_t trust_status = 0;
  std::optional<std::string> signer;
};

// The signer of Microsoft's bootstrapper.
inline constexpr std::string_view microsoft_signer = "Microsoft Corporation";

// Runs only on a trusted signature (status 0) whose signer is exactly `expected_signer`.
[[nodiscard]] bool signature_accepted(const SignatureCheck& check,
                                      std::string_view expected_signer) noexcept;

}  // namespace larkomir::installer
