/*
 * Accepts a signature only if its trust status is zero, the signer equals the expected name
 * exactly and, where required, the root policy status is zero; an empty expected name accepts
 * nothing.
 */
#include "installer/signature_verdict.h"

namespace larkomir::installer {

bool signature_accepted(const SignatureCheck& check, std::string_view expected_signer,
                        bool microsoft_root_required) noexcept {
  return check.trust_status == 0 && check.signer.has_value() && !expected_signer.empty() &&
         *check.signer == expected_signer &&
         (!microsoft_root_required || check.root_policy_status == 0);
}

}  // namespace larkomir::installer
