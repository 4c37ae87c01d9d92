#include "installer/setup_outcome.h"

#include "config/identity.h"

namespace larkomir::installer {
namespace {

std::string runtime_missing(std::string_view what_happened) {
  std::string text(config::product_name);
  text += " установлен, но среда выполнения Microsoft Edge WebView2 не установлена: ";
  text += what_happened;
  text += "\n\nУстановите её со страницы Microsoft:\n";
  text += runtime_download_page;
  return text;
}

}  // namespace

bool program_installed(SetupOutcome outcome) noexcept {
  return exit_code(outcome) < exit_code(SetupOutcome::program_still_running);
}

std::string outcome_message(SetupOutcome outcome) {
  switch (outcome) {
    case SetupOutcome::installed:
      return {};
    case SetupOutcome::runtime_download_failed:
      return runtime_missing("не удалось загрузить её установщик (нет соединения с сервером).");
    case SetupOutcome::runtime_signature_refused:
      return runtime_missing(
          "загруженный установщик не прошёл проверку цифровой подписи Microsoft и удалён, не "
          "запускаясь.");
    case SetupOutcome::runtime_bootstrapper_failed:
      return runtime_missing("её установщик завершился с ошибкой.");
    case SetupOutcome::runtime_still_missing:
      return runtime_missing("её установщик завершил работу, но среда выполнения не найдена.");
    case SetupOutcome::program_still_running:
      return std::string(config::product_name) +
             " запущен и не закрылся. Закройте его и запустите установку снова.";
    case SetupOutcome::newer_version_installed:
      return "Уже установлена более новая версия " + std::string(config::product_name) + ".";
  }
  return {};
}

}  // namespace larkomir::installer
