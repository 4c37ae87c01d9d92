/*
 * Turns a setup outcome into what others read: a fixed name, a Russian message for the user, and
 * whether the program itself is in place. Apart from success, the outcomes fall into two groups.
 * With a runtime outcome the program is installed and the WebView2 Runtime is lacking, so the
 * message says both and ends with the download page; the others get a text of their own. A new
 * outcome needs a case in both switches and an exit code on the right side of the boundary in
 * program_installed.
 */
#include "installer/setup_outcome.h"

#include "config/identity.h"
#include "installer/runtime_setup.h"
#include "installer/text.h"

namespace larkomir::installer {
namespace {

// Callers pass a whole sentence with its full stop, which follows the colon. It is copied into the
// result, so a temporary string, as for runtime_installer_missing, may be passed.
std::string runtime_missing(std::string_view what_happened) {
  std::string text(config::product_name);
  text += " установлен, но среда выполнения Microsoft Edge WebView2 не установлена: ";
  text += what_happened;
  text += "\n\nУстановите её со страницы Microsoft:\n";
  text += runtime_download_page;
  return text;
}

// A std::string, so that the + chains below have one to join their literals to.
std::string product() {
  return std::string(config::product_name);
}

}  // namespace

// Rests on the order of the exit codes: success and the runtime outcomes must stay below
// program_still_running. The comparison is strict, so that outcome itself gives false.
bool program_installed(SetupOutcome outcome) noexcept {
  return exit_code(outcome) < exit_code(SetupOutcome::program_still_running);
}

std::string_view outcome_name(SetupOutcome outcome) noexcept {
  // There is no default case, so a compiler can warn when an enumerator is left out.
  switch (outcome) {
    case SetupOutcome::installed:
      return "INSTALLED";
    case SetupOutcome::runtime_download_failed:
      return "RUNTIME_DOWNLOAD_FAILED";
    case SetupOutcome::runtime_signature_refused:
      return "RUNTIME_SIGNATURE_REFUSED";
    case SetupOutcome::runtime_bootstrapper_failed:
      return "RUNTIME_BOOTSTRAPPER_FAILED";
    case SetupOutcome::runtime_still_missing:
      return "RUNTIME_STILL_MISSING";
    case SetupOutcome::runtime_download_too_slow:
      return "RUNTIME_DOWNLOAD_TOO_SLOW";
    case SetupOutcome::runtime_helper_failed:
      return "RUNTIME_HELPER_FAILED";
    case SetupOutcome::runtime_installer_missing:
      return "RUNTIME_INSTALLER_MISSING";
    case SetupOutcome::program_still_running:
      return "PROGRAM_STILL_RUNNING";
    case SetupOutcome::newer_version_installed:
      return "NEWER_VERSION_INSTALLED";
    case SetupOutcome::another_setup_running:
      return "ANOTHER_SETUP_RUNNING";
    case SetupOutcome::files_not_placed:
      return "FILES_NOT_PLACED";
    case SetupOutcome::files_not_removed:
      return "FILES_NOT_REMOVED";
    case SetupOutcome::helper_failed:
      return "HELPER_FAILED";
  }
  // Reached by a value that matches no case above, such as an integer cast to the type.
  return "UNKNOWN";
}

std::string outcome_message(SetupOutcome outcome) {
  switch (outcome) {
    case SetupOutcome::installed:
      // Empty: success leaves nothing to explain.
      return {};
    case SetupOutcome::runtime_download_failed:
      return runtime_missing("не удалось загрузить её установщик (нет соединения с сервером).");
    case SetupOutcome::runtime_signature_refused:
      return runtime_missing(
          "её установщик не прошёл проверку цифровой подписи Microsoft и не запускался.");
    case SetupOutcome::runtime_bootstrapper_failed:
      return runtime_missing("её установщик завершился с ошибкой.");
    case SetupOutcome::runtime_still_missing:
      return runtime_missing("её установщик завершил работу, но среда выполнения не найдена.");
    case SetupOutcome::runtime_download_too_slow:
      return runtime_missing("её установщик загружался слишком долго, загрузка прервана.");
    case SetupOutcome::runtime_helper_failed:
      return runtime_missing("не удалось запустить программу проверки среды выполнения.");
    case SetupOutcome::runtime_installer_missing:
      return runtime_missing("рядом с программой установки нет её установщика " +
                             utf8_from_wide(offline_installer_file_name) + ".");
    // From here on the texts do not go through runtime_missing, whose opening words say that the
    // program is installed.
    case SetupOutcome::program_still_running:
      return product() + " запущен и не закрылся. Закройте его и запустите установку снова.";
    case SetupOutcome::newer_version_installed:
      return "Уже установлена более новая версия " + product() + ".";
    case SetupOutcome::another_setup_running:
      return "Уже идёт установка или удаление " + product() +
             ". Дождитесь её окончания и запустите установку снова.";
    case SetupOutcome::files_not_placed:
      return "Не удалось записать файлы " + product() +
             ". Ничего не изменено. Подробности — в журнале установки.";
    case SetupOutcome::files_not_removed:
      return "Не удалось удалить файлы " + product() +
             " (возможно, они заняты другой программой). Запустите удаление снова позже.";
    case SetupOutcome::helper_failed:
      return "Не удалось запустить вспомогательную программу установки. Ничего не изменено.";
  }
  return {};
}

}  // namespace larkomir::installer
