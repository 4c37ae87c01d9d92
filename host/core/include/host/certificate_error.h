// What the user learns of a certificate error. The engine is always told to cancel (no
// click-through); for a top-level navigation to the service's own origin the user is then told why
// the page does not come, since a TLS-inspecting proxy or a missing root would otherwise leave a
// window that never shows anything. Frames and other origins stay silent.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/question.h"

namespace larkomir::host {

enum class CertificateProblem : std::uint8_t { expired, wrong_name, revoked, invalid, other };

// From the error's COREWEBVIEW2_WEB_ERROR_STATUS; every status without a reason of its own is
// other.
[[nodiscard]] CertificateProblem certificate_problem_from(std::int32_t web_error_status) noexcept;

// The reason, short and in Russian, as the content's sentence continues after a colon.
[[nodiscard]] std::string_view certificate_problem_text(CertificateProblem problem) noexcept;

// The question: the host and the reason, advice on the date, time and the network's security
// settings; buttons "retry" (navigate again to the address that failed; the default) and "close".
[[nodiscard]] Question certificate_error_question(std::string_view caption, std::string_view host,
                                                  CertificateProblem problem);

inline constexpr std::size_t certificate_retry_button = 0;

}  // namespace larkomir::host
