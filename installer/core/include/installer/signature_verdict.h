// Whether a downloaded bootstrapper may run, from what WinVerifyTrust reported about it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace larkomir::installer {

// What the Windows layer read: WinVerifyTrust's result (Authenticode, chain to a trusted root),
// the simple display name of the signing certificate when there is a signer, and the result of
// the Microsoft root policy on the signer's chain (CertVerifyCertificateChainPolicy with
// CERT_CHAIN_POLICY_MICROSOFT_ROOT: 0 when the chain ends in one of Microsoft's own roots, not
// merely in a trusted one such as a TLS-inspecting proxy's).
struct SignatureCheck {
  std::int32_t trust_status = 0;
  std::optional<std::string> signer;
  std::uint32_t root_policy_status = 0x800B0109;  // CERT_E_UNTRUSTEDROOT until checked
};

// The signer of Microsoft's bootstrapper.
inline constexpr std::string_view microsoft_signer = "Microsoft Corporation";

// Runs only on a trusted signature (status 0) whose signer is exactly `expected_signer` and, when
// required, whose chain ends in a Microsoft root.
[[nodiscard]] bool signature_accepted(const SignatureCheck& check, std::string_view expected_signer,
                                      bool microsoft_root_required) noexcept;

}  // namespace larkomir::installer
