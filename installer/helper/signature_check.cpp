// Authenticode on the held file handle: WinVerifyTrust (signature, digest, chain to a trusted
// root), the signing certificate's simple display name, and the Microsoft root policy on the
// signer's chain.
// windows.h must come first.
// clang-format off
#include <windows.h>
#include <wincrypt.h>
#include <wintrust.h>
#include <softpub.h>
// clang-format on

#include <string>

#include "win32_support/wide_text.h"
#include "windows_runtime_platform.h"

namespace larkomir::installer::helper {
namespace {

CRYPT_PROVIDER_SGNR* first_signer(HANDLE state) {
  CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(state);
  if (provider == nullptr) return nullptr;
  return WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
}

// CERT_CHAIN_POLICY_MICROSOFT_ROOT: 0 only for a chain that ends in one of Microsoft's roots.
std::uint32_t microsoft_root_policy(const CRYPT_PROVIDER_SGNR* signer) {
  if (signer == nullptr || signer->pChainContext == nullptr) return 0x800B010A;  // CERT_E_CHAINING
  CERT_CHAIN_POLICY_PARA parameters{};
  parameters.cbSize = sizeof parameters;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_MICROSOFT_ROOT, signer->pChainContext,
                                        &parameters, &status)) {
    return static_cast<std::uint32_t>(HRESULT_FROM_WIN32(GetLastError()));
  }
  return status.dwError;
}

std::optional<std::string> signer_name(const CRYPT_PROVIDER_SGNR* signer) {
  if (signer == nullptr || signer->csCertChain == 0 || signer->pasCertChain == nullptr) {
    return std::nullopt;
  }
  const CERT_CONTEXT* certificate = signer->pasCertChain[0].pCert;
  if (certificate == nullptr) return std::nullopt;
  const DWORD size =
      CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
  if (size <= 1) return std::nullopt;
  std::wstring name(size, L'\0');
  CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), size);
  name.resize(size - 1);
  return larkomir::win32_support::to_utf8(name);
}

}  // namespace

SignatureCheck WindowsRuntimePlatform::check_signature(const std::wstring& file) {
  SignatureCheck check;
  if (!held_) return check;  // trust_status 0 with no signer: refused
  WINTRUST_FILE_INFO file_info{};
  file_info.cbStruct = sizeof file_info;
  file_info.pcwszFilePath = file.c_str();
  // The bytes read are those of the held handle, whatever the path names by now.
  file_info.hFile = held_.get();

  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  // Revocation is not checked: it would need the network the download just used, and an offline
  // answer would refuse every file.
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file_info;
  data.dwStateAction = WTD_STATEACTION_VERIFY;

  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  check.trust_status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  if (check.trust_status == 0) {
    const auto* signer = first_signer(data.hWVTStateData);
    check.signer = signer_name(signer);
    check.root_policy_status = microsoft_root_policy(signer);
  }

  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return check;
}

}  // namespace larkomir::installer::helper
