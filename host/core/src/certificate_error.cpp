/*
 * Turns the engine's numeric certificate error into a question in Russian for the user. The status
 * is first reduced to a CertificateProblem, which is then worded as a clause and set into the
 * content after the server's name. The order of the buttons carries meaning, since an answer is an
 * index: 0, the default, is retry and 1 is close.
 */
#include "host/certificate_error.h"

#include <string>

namespace larkomir::host {
namespace {

// COREWEBVIEW2_WEB_ERROR_STATUS values of the certificate errors with a reason of their own.
constexpr std::int32_t common_name_is_incorrect = 1;
constexpr std::int32_t certificate_expired = 2;
constexpr std::int32_t certificate_revoked = 4;
constexpr std::int32_t certificate_is_invalid = 5;

}  // namespace

CertificateProblem certificate_problem_from(std::int32_t web_error_status) noexcept {
  switch (web_error_status) {
    case certificate_expired:
      return CertificateProblem::expired;
    case common_name_is_incorrect:
      return CertificateProblem::wrong_name;
    case certificate_revoked:
      return CertificateProblem::revoked;
    case certificate_is_invalid:
      return CertificateProblem::invalid;
    // Every status not listed above lands here, so an unfamiliar number still yields a usable
    // text.
    default:
      return CertificateProblem::other;
  }
}

std::string_view certificate_problem_text(CertificateProblem problem) noexcept {
  switch (problem) {
    case CertificateProblem::expired:
      return "срок действия его сертификата истёк";
    case CertificateProblem::wrong_name:
      return "его сертификат выдан для другого имени";
    case CertificateProblem::revoked:
      return "его сертификат отозван";
    case CertificateProblem::invalid:
      return "его сертификат недействителен";
    // Leaves the switch for the return below, which also covers a value outside the enumeration.
    case CertificateProblem::other:
      break;
  }
  return "его сертификат не удалось проверить";
}

Question certificate_error_question(std::string_view caption, std::string_view host,
                                    CertificateProblem problem) {
  std::string content = "Не удалось проверить подлинность сервера ";
  content += host;
  content += ": ";
  // The clause starts in lower case after the colon and has no full stop; the next literal
  // supplies it.
  content += certificate_problem_text(problem);
  content +=
      ".\n\nПроверьте дату и время на компьютере или настройки безопасности сети "
      "(например, прокси-сервера или антивируса, проверяющего защищённые соединения).";
  return Question{.caption = std::string{caption},
                  .instruction = "Не удалось установить защищённое соединение",
                  .content = std::move(content),
                  .buttons = {"Повторить", "Закрыть"}};
}

}  // namespace larkomir::host
