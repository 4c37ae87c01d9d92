// The reason a certificate error gives the user, from the engine's web error status.
#include "host/certificate_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using larkomir::host::CertificateProblem;

// One row of the table: the engine's raw status, the problem it must map to and the exact wording.
// The status is a plain integer, so a row can also hold numbers outside the engine's enum, such as
// -1 and 999.
struct Status {
  std::int32_t web_error_status;
  CertificateProblem problem;
  const char* text;
};

class Statuses : public testing::TestWithParam<Status> {};

TEST_P(Statuses, GiveTheirReason) {
  // The text is asked for the problem just computed, not for the row's, so the two functions are
  // tested as the chain from status to wording.
  const auto problem = larkomir::host::certificate_problem_from(GetParam().web_error_status);
  EXPECT_EQ(problem, GetParam().problem);
  EXPECT_EQ(larkomir::host::certificate_problem_text(problem), GetParam().text);
}

// COREWEBVIEW2_WEB_ERROR_STATUS: 1 COMMON_NAME_IS_INCORRECT, 2 EXPIRED, 3
// CLIENT_CERTIFICATE_CONTAINS_ERRORS, 4 REVOKED, 5 IS_INVALID, 0 UNKNOWN; anything else too.
INSTANTIATE_TEST_SUITE_P(
    CertificateError, Statuses,
    testing::Values(Status{2, CertificateProblem::expired, "срок действия его сертификата истёк"},
                    Status{1, CertificateProblem::wrong_name,
                           "его сертификат выдан для другого имени"},
                    Status{4, CertificateProblem::revoked, "его сертификат отозван"},
                    Status{5, CertificateProblem::invalid, "его сертификат недействителен"},
                    Status{3, CertificateProblem::other, "его сертификат не удалось проверить"},
                    Status{0, CertificateProblem::other, "его сертификат не удалось проверить"},
                    Status{-1, CertificateProblem::other, "его сертификат не удалось проверить"},
                    Status{999, CertificateProblem::other, "его сертификат не удалось проверить"}));

TEST(CertificateErrorQuestion, NamesTheHostAndTheReasonAndRetriesFirst) {
  const auto question = larkomir::host::certificate_error_question("Ларкомир", "app.larkomir.ru",
                                                                   CertificateProblem::expired);
  EXPECT_EQ(question.caption, "Ларкомир");
  EXPECT_EQ(question.instruction, "Не удалось установить защищённое соединение");
  // The reason is set into a sentence after the host and a colon, and the sentence adds the full
  // stop. That is why the texts in the table above start in lower case and end without one.
  EXPECT_EQ(question.content,
            "Не удалось проверить подлинность сервера app.larkomir.ru: срок действия его "
            "сертификата истёк.\n\nПроверьте дату и время на компьютере или настройки "
            "безопасности сети (например, прокси-сервера или антивируса, проверяющего "
            "защищённые соединения).");
  EXPECT_EQ(question.buttons, (std::vector<std::string>{"Повторить", "Закрыть"}));
  // Ties the retry index to the button order checked above: moving the buttons without changing
  // the constant fails here.
  EXPECT_EQ(question.buttons[larkomir::host::certificate_retry_button], "Повторить");
}

}  // namespace
