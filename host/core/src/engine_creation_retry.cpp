/*
 * Decides what follows a failed creation of the web engine: another try after a pause, or giving
 * up with a reason. Each creation is opened with begin() and closed with succeeded(), abandoned()
 * or failed(); until then begin() refuses a second one. A retry verdict carries a number that the
 * caller hands back to begin() when the pause is over, which is how an outdated retry is
 * recognised. When the verdict is to give up, creation_end_message() words the reason for the
 * user.
 */
#include "host/engine_creation_retry.h"

#include <algorithm>
#include <cstdio>

namespace larkomir::host {
namespace {

using std::chrono::milliseconds;

std::string seconds_text(milliseconds time) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(time.count()) / 1000.0);
  std::string result = text;
  // "30.00" reads "30", "7.75" stays.
  while (result.back() == '0') result.pop_back();
  // The two decimals guarantee a point that stops the loop, so zeros of the whole part survive:
  // "30." becomes "30", not "3".
  if (result.back() == '.') result.pop_back();
  return result;
}

// "30 секунд", "21 секунду", "2 секунды": whole seconds with the noun's Russian plural form.
std::string russian_seconds(milliseconds time) {
  // The cast truncates: 7750 ms counts as 7 seconds.
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(time).count();
  const long long last_two = seconds % 100;
  const long long last = seconds % 10;
  const char* noun = "секунд";
  // 11 to 14 keep the default form whatever their last digit, also in 111; 21 and 22 go by the
  // last digit.
  if (last_two < 11 || last_two > 14) {
    if (last == 1) {
      noun = "секунду";
    } else if (last >= 2 && last <= 4) {
      noun = "секунды";
    }
  }
  return std::to_string(seconds) + " " + noun;
}

}  // namespace

// An error without an engine status compares unequal and so is not a folder in use.
bool folder_in_use(const Error& error) noexcept {
  return error.engine_status() == folder_in_use_status;
}

// Without a number the creation starts at once and cancels the scheduled retry: if retry 3 is
// waiting, begin(nullopt) clears it and a later begin(3) returns false.
bool CreationRetry::begin(std::optional<std::uint64_t> retry) {
  if (in_flight_) return false;
  if (retry && *retry != scheduled_) return false;
  // The retry scheduled last begins now, or this creation overtakes it.
  scheduled_ = 0;
  in_flight_ = true;
  return true;
}

// Ends the whole episode, so a later failure gets the full waiting time and its one immediate
// retry again. The retry counter is left running, so that old numbers do not match new retries.
void CreationRetry::succeeded() {
  in_flight_ = false;
  scheduled_ = 0;
  waiting_since_.reset();
  refusals_ = 0;
  other_failure_retried_ = false;
}

// Unlike success, this keeps the waiting time and the spent retry: the next failure continues the
// same episode.
void CreationRetry::abandoned() {
  in_flight_ = false;
  scheduled_ = 0;
}

// The order of the checks matters: causes that waiting cannot cure come before the folder wait,
// which would otherwise use up its limit first.
CreationVerdict CreationRetry::failed(const Error& error, Clock::time_point now,
                                      ProcessFacts process, std::string_view data_folder) {
  in_flight_ = false;
  const auto retry_after = [this](milliseconds pause) {
    scheduled_ = ++retries_;
    return CreationVerdict{CreationStep::retry, pause, scheduled_, CreationEnd::failed, {}};
  };
  // Clearing the start of the wait gives a creation begun after this a full limit again; the one
  // immediate retry stays spent until a success.
  const auto give_up = [this](CreationEnd end, Error failure) {
    scheduled_ = 0;
    waiting_since_.reset();
    return CreationVerdict{CreationStep::give_up, {}, 0, end, std::move(failure)};
  };

  // The engine's error with the cause the program knows in front of it, its status kept.
  const auto because = [&error](std::string_view cause) {
    std::string detail = std::string{cause} + ": " + error.detail();
    // Keeping the status lets folder_in_use() still recognise the reworded error.
    const auto status = error.engine_status();
    return status ? Error(ErrorKind::webview, std::move(detail), *status)
                  : Error(ErrorKind::webview, std::move(detail));
  };

  // Whatever the runtime answered (ERROR_BUSY, CO_E_SERVER_EXEC_FAILURE), waiting changes nothing.
  if (process.local_system) {
    return give_up(CreationEnd::local_system,
                   because("the process runs as SYSTEM, which the WebView2 Runtime does not "
                           "support"));
  }
  if (folder_in_use(error) && process.under_program_files_x86) {
    return give_up(CreationEnd::program_files_x86,
                   because("the program runs from Program Files (x86), where the WebView2 Runtime "
                           "reports its data folder in use"));
  }
  if (folder_in_use(error)) {
    // The limit runs from the first refusal, not from the first creation.
    if (!waiting_since_) {
      waiting_since_ = now;
      refusals_ = 0;
    }
    const auto waited = std::chrono::duration_cast<milliseconds>(now - *waiting_since_);
    if (waited >= limit_) {
      return give_up(CreationEnd::folder_held,
                     Error(ErrorKind::webview, "the web data folder " + std::string{data_folder} +
                                                   " stayed in use by another instance of the "
                                                   "web engine for " +
                                                   seconds_text(waited) + " s"));
    }
    // The listed pauses come first, then the fixed interval. With a limit of 30 s and 29.5 s
    // waited, the pause is cut to at most 500 ms.
    const milliseconds next =
        refusals_ < first_pauses.size() ? first_pauses[refusals_] : poll_interval;
    ++refusals_;
    // The last pause ends at the limit, where one more creation is tried.
    return retry_after(std::min(next, limit_ - waited));
  }
  // Any other failure gets one retry without a pause. It leaves a running folder wait untouched,
  // so refusals before and after it share one limit.
  if (!other_failure_retried_) {
    other_failure_retried_ = true;
    return retry_after(milliseconds{0});
  }
  return give_up(CreationEnd::failed, error);
}

Question creation_end_message(CreationEnd end, std::string_view caption,
                              std::string_view data_folder, milliseconds limit) {
  Question message{
      .caption = std::string{caption}, .instruction = {}, .content = {}, .buttons = {"Закрыть"}};
  if (end == CreationEnd::program_files_x86) {
    message.instruction = "Приложение установлено в папку Program Files (x86)";
    message.content =
        "Веб-движок Microsoft Edge WebView2 не открывает страницы приложений, запущенных из папки "
        "Program Files (x86), поэтому страница приложения не может открыться.\n\n"
        "Установите приложение в другую папку, например в ту, что программа установки предлагает "
        "по умолчанию, и откройте его снова.";
    return message;
  }
  if (end == CreationEnd::local_system) {
    message.instruction = "Приложение запущено от имени системы";
    message.content =
        "Веб-движок Microsoft Edge WebView2 не работает под системной учётной записью (SYSTEM), "
        "поэтому страница приложения не может открыться.\n\n"
        "Запустите приложение от имени обычного пользователя Windows.";
    return message;
  }
  message.instruction = "Данные приложения заняты другой копией веб-движка";
  message.content =
      "Другая копия веб-движка Microsoft Edge WebView2 всё ещё использует данные "
      "приложения в папке «";
  message.content += data_folder;
  message.content += "» и не освободила их за ";
  // The limit is named, not the time really waited: 30000 ms reads "30 секунд".
  message.content += russian_seconds(limit);
  message.content +=
      ", поэтому страница приложения не открылась.\n\n"
      "Закройте эту копию (процессы msedgewebview2.exe в диспетчере задач) или перезапустите "
      "Windows, а затем откройте приложение снова.";
  return message;
}

}  // namespace larkomir::host
